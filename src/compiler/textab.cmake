# Texture tables and cinematics of the level compiler: room texture table, face texture remap,
# animated textures, cinematic frames.
add_library(vosk_textab STATIC
  ${CMAKE_CURRENT_LIST_DIR}/texture_ids.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texture_remap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/animated_textures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cinematics.cpp
)
target_include_directories(vosk_textab PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(vosk_textab PUBLIC vosk_support)
