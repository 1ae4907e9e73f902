# The meeting records and REST client of the host, the native meeting list and
# the meeting screen host (sources in meeting/).
set(meeting_dir ${CMAKE_CURRENT_SOURCE_DIR}/meeting)

add_library(host_meeting_records STATIC
  ${meeting_dir}/MeetingJson.cpp ${meeting_dir}/MeetingJson.h
  ${meeting_dir}/MeetingParticipant.cpp ${meeting_dir}/MeetingParticipant.h
  ${meeting_dir}/MeetingInfo.cpp ${meeting_dir}/MeetingInfo.h
  ${meeting_dir}/MeetingChangeListener.h
  ${meeting_dir}/MeetingAPIManager.cpp ${meeting_dir}/MeetingAPIManager.h
)
target_include_directories(host_meeting_records PUBLIC ${CMAKE_SOURCE_DIR}/host)
target_link_libraries(host_meeting_records PUBLIC tolvana_os host_im_base Qt6::Core Qt6::Network)

add_subdirectory(${meeting_dir}/tests ${CMAKE_CURRENT_BINARY_DIR}/meeting-tests)
