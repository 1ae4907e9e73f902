# The meeting detail page with its join, live stream and recordings sections,
# the join dialogs, the live-stream host page, the HLS live player and the
# recording player. Included by this folder's CMakeLists.txt before the
# library is made; the links and the tests follow once it exists.
set(MEETING_DETAIL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/LiveStreamModel.cpp ${CMAKE_CURRENT_LIST_DIR}/LiveStreamModel.h
  ${CMAKE_CURRENT_LIST_DIR}/LiveStreamPage.cpp ${CMAKE_CURRENT_LIST_DIR}/LiveStreamPage.h
  ${CMAKE_CURRENT_LIST_DIR}/LiveStreamPlayer.cpp ${CMAKE_CURRENT_LIST_DIR}/LiveStreamPlayer.h
  ${CMAKE_CURRENT_LIST_DIR}/LiveStreamPlayerModel.cpp ${CMAKE_CURRENT_LIST_DIR}/LiveStreamPlayerModel.h
  ${CMAKE_CURRENT_LIST_DIR}/MeetingDetailJoin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeetingDetailLists.cpp ${CMAKE_CURRENT_LIST_DIR}/MeetingDetailLists.h
  ${CMAKE_CURRENT_LIST_DIR}/MeetingDetailLive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeetingDetailNavigation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeetingDetailPage.cpp ${CMAKE_CURRENT_LIST_DIR}/MeetingDetailPage.h
  ${CMAKE_CURRENT_LIST_DIR}/MeetingDetailParts.cpp ${CMAKE_CURRENT_LIST_DIR}/MeetingDetailParts.h
  ${CMAKE_CURRENT_LIST_DIR}/MeetingDetailRules.cpp ${CMAKE_CURRENT_LIST_DIR}/MeetingDetailRules.h
  ${CMAKE_CURRENT_LIST_DIR}/VideoPlayerPage.cpp ${CMAKE_CURRENT_LIST_DIR}/VideoPlayerPage.h
)

function(meeting_detail_links)
  target_link_libraries(module_meeting PUBLIC module_companions module_finance_core)
  if(TARGET tolvana_fake_meeting)
    tolvana_add_test(module_meeting_detail_tests WEB_PAGES WHOLE_STACKS
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/MeetingDetailRulesTest.cpp
              ${CMAKE_CURRENT_LIST_DIR}/tests/MeetingDetailPageTest.cpp
              ${CMAKE_CURRENT_LIST_DIR}/tests/LiveStreamPagesTest.cpp
              ${CMAKE_SOURCE_DIR}/module/shell/tests/ShellTestSupport.cpp
      LIBS module_meeting tolvana_fake_meeting tolvana_fake_http tolvana_conference Qt6::Test)
    target_include_directories(module_meeting_detail_tests PRIVATE ${CMAKE_SOURCE_DIR}/module/shell/tests)
    target_compile_definitions(module_meeting_detail_tests PRIVATE
      MEETING_TEST_DATA="module/meeting/tests/data")
  endif()
endfunction()
cmake_language(DEFER CALL meeting_detail_links)
