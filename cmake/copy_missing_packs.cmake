# cmake -DSOURCE=FOLDER -DDESTINATION=FOLDER -P copy_missing_packs.cmake
# Copies each *.PAK of SOURCE into DESTINATION unless a file of its name is already there.
file(GLOB packs ${SOURCE}/*.PAK)
file(MAKE_DIRECTORY ${DESTINATION})
foreach(pack IN LISTS packs)
  get_filename_component(name ${pack} NAME)
  if(NOT EXISTS ${DESTINATION}/${name})
    file(COPY ${pack} DESTINATION ${DESTINATION})
  endif()
endforeach()
