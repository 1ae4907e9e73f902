# Live push and HLS watching: the RTMP push bridge and publisher, the live
# event channel of the screen hosts, and the native HLS player with the live
# playback audio session.
set(live_dir ${CMAKE_CURRENT_SOURCE_DIR}/live)
add_library(host_meeting_live STATIC
  ${live_dir}/RtmpPushBridgeDelegate.h
  ${live_dir}/RtmpPushBridge.cpp ${live_dir}/RtmpPushBridge.h
  ${live_dir}/RtmpPublisher.cpp ${live_dir}/RtmpPublisher.h
)
target_include_directories(host_meeting_live PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(host_meeting_live PUBLIC tolvana_rtmp tolvana_media tolvana_os Qt6::Widgets)
set_target_properties(host_meeting_live PROPERTIES AUTOMOC ON)

if(EXISTS ${live_dir}/tests/CMakeLists.txt)
  add_subdirectory(${live_dir}/tests ${CMAKE_CURRENT_BINARY_DIR}/live-tests)
endif()
