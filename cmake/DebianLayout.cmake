# Run by cpack after it has installed the components into its staging folder and before it packs
# them: the places Debian wants that a plain install does not use. The game goes to /usr/games
# (it finds its data by the same relative path from there), manual pages are compressed.
file(GLOB_RECURSE games LIST_DIRECTORIES false ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/bin/quenrax)
foreach(game IN LISTS games)
  get_filename_component(usr ${game}/../.. ABSOLUTE)
  file(MAKE_DIRECTORY ${usr}/games)
  file(RENAME ${game} ${usr}/games/quenrax)
  file(REMOVE_RECURSE ${usr}/bin)
endforeach()
file(GLOB_RECURSE pages LIST_DIRECTORIES false ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/share/man/man*/*)
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9n ${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
