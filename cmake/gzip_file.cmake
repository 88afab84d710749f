# cmake -DSOURCE=FILE -DDESTINATION=FILE.gz -P gzip_file.cmake
# Compresses as Debian wants documentation and manual pages: the best compression, and no name
# or time stamp inside, so that the same file gives the same bytes.
execute_process(COMMAND gzip -9 -n -c ${SOURCE} OUTPUT_FILE ${DESTINATION} COMMAND_ERROR_IS_FATAL ANY)
