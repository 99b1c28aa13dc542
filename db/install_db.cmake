# Puts the freshly built database into the application folder only when the
# folder has none: the file there holds the user's records.
if(NOT EXISTS "${TARGET}")
  file(COPY_FILE "${TEMPLATE}" "${TARGET}")
  message(STATUS "Base de datos instalada en ${TARGET}")
endif()
