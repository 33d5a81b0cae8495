# The commands a user runs. Installed, each carries the project's prefix (vosk-convert-cli), so
# that none clashes with another package's command (/usr/bin/convert is ImageMagick's); the
# programs in the build tree keep their short names, as a portable copy does.
set(VOSK_COMMAND_PREFIX vosk-)

# Installs TARGET as bin/vosk-TARGET and records it, with the one-line SUMMARY its manual page
# gives, for the manual pages built in packaging/.
function(vosk_install_command target summary)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # install(TARGETS) cannot rename; renaming after it keeps the stripping CPack asks for.
  set(bin "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")
  install(CODE "file(RENAME \"${bin}/${target}\" \"${bin}/${VOSK_COMMAND_PREFIX}${target}\")")
  set_property(GLOBAL APPEND PROPERTY VOSK_COMMANDS ${target})
  set_property(GLOBAL PROPERTY VOSK_COMMAND_SUMMARY_${target} "${summary}")
endfunction()
