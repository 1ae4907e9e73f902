# The meeting records and REST client of the host, the native meeting list and
# the meeting screen host (sources in meeting/).
set(meeting_dir ${CMAKE_CURRENT_SOURCE_DIR}/meeting)

add_library(host_meeting_records STATIC
  ${meeting_dir}/MeetingParticipant.cpp ${meeting_dir}/MeetingParticipant.h
  ${meeting_dir}/MeetingInfo.cpp ${meeting_dir}/MeetingInfo.h
  ${meeting_dir}/MeetingChangeListener.h
  ${meeting_dir}/MeetingAPIManager.cpp ${meeting_dir}/MeetingAPIManager.h
)
target_include_directories(host_meeting_records PUBLIC ${CMAKE_SOURCE_DIR}/host)
target_link_libraries(host_meeting_records PUBLIC tolvana_os host_im_base Qt6::Core)

# The native meeting list screen.
add_library(host_meeting_list STATIC
  ${meeting_dir}/MeetingLabels.cpp ${meeting_dir}/MeetingLabels.h
  ${meeting_dir}/MeetingListTexts.cpp ${meeting_dir}/MeetingListTexts.h
  ${meeting_dir}/MeetingListLogic.cpp ${meeting_dir}/MeetingListLogic.h
  ${meeting_dir}/MeetingListModel.cpp ${meeting_dir}/MeetingListModel.h
  ${meeting_dir}/MeetingRowDelegate.cpp ${meeting_dir}/MeetingRowDelegate.h
  ${meeting_dir}/MeetingViewController.cpp ${meeting_dir}/MeetingViewController.h
)
target_link_libraries(host_meeting_list PUBLIC host_meeting_records host_meeting_conference host_screens
  host_im_client host_im_files tolvana_ui Qt6::Widgets)
set_target_properties(host_meeting_list PROPERTIES AUTOMOC ON)

# The meeting screen host and its channel.
add_library(host_meeting_host STATIC
  ${meeting_dir}/MeetingVeneerViewController.cpp ${meeting_dir}/MeetingVeneerViewController.h
)
target_link_libraries(host_meeting_host PUBLIC host_meeting_list host_meeting_conference host_meeting_live
  host_meeting_channel
  host_app host_screens host_im_files tolvana_ui Qt6::Widgets)
set_target_properties(host_meeting_host PROPERTIES AUTOMOC ON)

add_subdirectory(${meeting_dir}/tests ${CMAKE_CURRENT_BINARY_DIR}/meeting-tests)
