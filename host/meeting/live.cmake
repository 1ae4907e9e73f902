# Live push and HLS watching: the RTMP push bridge and publisher, the live
# event channel of the screen hosts, and the native HLS player with the live
# playback audio session.
set(live_dir ${CMAKE_CURRENT_SOURCE_DIR}/live)
add_library(host_meeting_live STATIC
  ${live_dir}/RtmpPushBridgeDelegate.h
  ${live_dir}/RtmpPublisher.cpp ${live_dir}/RtmpPublisher.h
  ${live_dir}/LiveStreamHandoff.cpp ${live_dir}/LiveStreamHandoff.h
  ${live_dir}/PlayerItem.cpp ${live_dir}/PlayerItem.h
  ${live_dir}/VideoPlayerViewController.cpp ${live_dir}/VideoPlayerViewController.h
  ${live_dir}/LiveHlsWatcher.cpp ${live_dir}/LiveHlsWatcher.h
  ${live_dir}/LivePlaybackAudio.cpp ${live_dir}/LivePlaybackAudio.h
  ${CMAKE_CURRENT_BINARY_DIR}/live-generated/hls_error_texts.h
)
tolvana_embed_json(${live_dir}/data/hls-error-texts.json
  ${CMAKE_CURRENT_BINARY_DIR}/live-generated/hls_error_texts.h kHlsErrorTexts)
target_include_directories(host_meeting_live PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/live-generated)
target_include_directories(host_meeting_live PUBLIC ${CMAKE_SOURCE_DIR}/host)
target_link_libraries(host_meeting_live PUBLIC host_im_base tolvana_media tolvana_veneer tolvana_ui tolvana_os Qt6::Widgets)
set_target_properties(host_meeting_live PROPERTIES AUTOMOC ON)
# The push bridge and the RTMP and FFmpeg libraries under it: a library of
# their own that RtmpPublisher opens at the first live stream, so the program
# does not load them while it starts. The program never links it (tests may).
add_library(host_live_push SHARED ${live_dir}/RtmpPushBridge.cpp ${live_dir}/RtmpPushBridge.h
  ${live_dir}/RtmpPushBridgeDelegate.h)
target_include_directories(host_live_push PUBLIC ${CMAKE_SOURCE_DIR}/host)
target_link_libraries(host_live_push PUBLIC tolvana_rtmp tolvana_media tolvana_os Qt6::Core)
set_target_properties(host_live_push PROPERTIES AUTOMOC ON)
target_include_directories(host_meeting_live PUBLIC $<TARGET_PROPERTY:tolvana_rtmp,INTERFACE_INCLUDE_DIRECTORIES>)
add_dependencies(host_meeting_live host_live_push)

if(EXISTS ${live_dir}/tests/CMakeLists.txt)
  add_subdirectory(${live_dir}/tests ${CMAKE_CURRENT_BINARY_DIR}/live-tests)
endif()

# What the hosts that serve the meeting channel do alike, with the meeting's
# mini window they show and move (under the meeting screen host, which uses them).
set(channel_dir ${CMAKE_CURRENT_SOURCE_DIR}/channel)
add_library(host_meeting_channel STATIC
  ${channel_dir}/MeetingChannelActions.cpp ${channel_dir}/MeetingChannelActions.h
  ${CMAKE_CURRENT_SOURCE_DIR}/meeting/MeetingMiniWindowView.cpp ${CMAKE_CURRENT_SOURCE_DIR}/meeting/MeetingMiniWindowView.h
)
target_include_directories(host_meeting_channel PUBLIC ${CMAKE_SOURCE_DIR}/host)
target_link_libraries(host_meeting_channel PUBLIC host_meeting_conference host_meeting_live host_meeting_records host_meeting_list
  host_companions host_im_files host_app tolvana_veneer tolvana_ui)

# The Mine tab's screen host with the meeting and live channels of its engine.
set(mine_dir ${CMAKE_CURRENT_SOURCE_DIR}/mine)
add_library(host_meeting_mine STATIC
  ${mine_dir}/MineVeneerViewController.cpp ${mine_dir}/MineVeneerViewController.h
)
target_include_directories(host_meeting_mine PUBLIC ${CMAKE_SOURCE_DIR}/host PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
tolvana_embed_json(${mine_dir}/data/help-desk.html ${CMAKE_CURRENT_BINARY_DIR}/generated/meeting/mine/HelpDeskPage.h
  kHelpDeskPageHtml)
target_link_libraries(host_meeting_mine PUBLIC host_meeting_channel host_meeting_live host_meeting_conference host_meeting_records host_meeting_host
  host_companions host_app host_im_client host_im_files tolvana_ui)
set_target_properties(host_meeting_mine PROPERTIES AUTOMOC ON)
if(EXISTS ${mine_dir}/tests/CMakeLists.txt)
  add_subdirectory(${mine_dir}/tests ${CMAKE_CURRENT_BINARY_DIR}/mine-tests)
endif()
