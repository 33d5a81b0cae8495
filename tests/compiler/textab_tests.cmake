vosk_test(textab_tests
  ${CMAKE_CURRENT_LIST_DIR}/texture_ids_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texture_remap_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/animated_textures_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cinematics_test.cpp
)
target_link_libraries(textab_tests PRIVATE vosk_textab)
