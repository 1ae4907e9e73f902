# The conference side of the meeting bridge: the conference manager over the
# conference SDK stand-in (through host_conference_bridge), the join helper,
# and the voice-room screen host with its mini window.
set(MEETING_CONFERENCE_GENERATED ${CMAKE_CURRENT_BINARY_DIR}/conference/generated)
tolvana_embed_json(${CMAKE_CURRENT_SOURCE_DIR}/conference/data/conference-options.json
  ${MEETING_CONFERENCE_GENERATED}/conference_options_json.h kConferenceOptionsJson)

add_library(host_meeting_conference STATIC
  conference/ConferaMeetEventDelegate.h
  conference/ConferenceOptionsTable.cpp conference/ConferenceOptionsTable.h
  conference/ConferenceBridge.cpp conference/ConferenceBridge.h
  conference/ConferaMeetManager.cpp conference/ConferaMeetManager.h
  conference/MeetingHelper.cpp conference/MeetingHelper.h
  conference/VoiceRoomMiniCard.cpp conference/VoiceRoomMiniCard.h
  conference/TapOrDragCard.cpp conference/TapOrDragCard.h
  conference/VoiceRoomMiniWindow.cpp conference/VoiceRoomMiniWindow.h
  conference/VoiceRoomVeneerViewController.cpp conference/VoiceRoomVeneerViewController.h
  # The voice-room conference slot of every screen host; the voice-room host is here.
  channel/VoiceRoomConference.cpp channel/VoiceRoomConference.h
)
target_include_directories(host_meeting_conference PUBLIC ${CMAKE_SOURCE_DIR}/host
  PRIVATE ${MEETING_CONFERENCE_GENERATED})
target_link_libraries(host_meeting_conference PUBLIC host_app host_im_base host_im_files host_im_client
  tolvana_media tolvana_ui tolvana_os)

# The conference SDK's calls: a library of their own, with the SDK under it,
# that conferenceBridge() opens from the bundle folder at the first conference,
# so the program does not load the SDK while it starts. Only
# tolvana_conference_bridge is exported. The program never links it nor the
# SDK (tests may); it takes the SDK's types and inline parts from its headers.
add_library(host_conference_bridge SHARED conference/bridge/Entry.cpp conference/ConferenceBridge.h)
target_include_directories(host_conference_bridge PRIVATE ${CMAKE_SOURCE_DIR}/host)
target_link_libraries(host_conference_bridge PRIVATE tolvana_conference tolvana_ui tolvana_os Qt6::Widgets)
set_target_properties(host_conference_bridge PROPERTIES CXX_VISIBILITY_PRESET hidden)
target_include_directories(host_meeting_conference PUBLIC
  $<TARGET_PROPERTY:tolvana_conference,INTERFACE_INCLUDE_DIRECTORIES>)
add_dependencies(host_meeting_conference host_conference_bridge)

if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/conference/tests/CMakeLists.txt)
  add_subdirectory(conference/tests)
endif()
