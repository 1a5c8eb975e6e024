# Copies the program folder's data from assets/ into the staged program folder.
# cmake -DSOURCE=<assets dir> -DDEST=<stage dir> -DFOLDERS="Data;Defaults;..." -P stage.cmake
# Every folder is created even when the source has none (git keeps no empty folders).
foreach(folder IN LISTS FOLDERS)
  file(MAKE_DIRECTORY "${DEST}/${folder}")
  if(IS_DIRECTORY "${SOURCE}/${folder}")
    file(COPY "${SOURCE}/${folder}/" DESTINATION "${DEST}/${folder}")
  endif()
endforeach()
