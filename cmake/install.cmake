# The library of include/heliotab/heliotab.h, the generated manual page and
# completions, the Python module, the install rules and the Debian package.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# libheliotab: the public interface over the core, which it holds whole;
# only the interface's own symbols are exported.
add_library(heliotab_lib SHARED src/api/api.cpp)
set_target_properties(heliotab_lib PROPERTIES OUTPUT_NAME heliotab EXPORT_NAME heliotab
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
target_link_libraries(heliotab_lib PRIVATE heliotab_core)
target_link_options(heliotab_lib PRIVATE -Wl,--exclude-libs,ALL -Wl,--as-needed
  -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/libheliotab.map)
set_target_properties(heliotab_lib PROPERTIES LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/libheliotab.map)
target_include_directories(heliotab_lib PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
add_library(heliotab::heliotab ALIAS heliotab_lib)

# The manual page and the completions, written from the table of inputs.
add_executable(gen_docs tools/gen_docs.cpp)
target_link_libraries(gen_docs PRIVATE heliotab_core)
set(doc_dir ${PROJECT_BINARY_DIR}/doc)
add_custom_command(OUTPUT ${doc_dir}/heliotab.1 ${doc_dir}/heliotab.bash ${doc_dir}/_heliotab
  COMMAND ${CMAKE_COMMAND} -E make_directory ${doc_dir}
  COMMAND gen_docs man ${doc_dir}/heliotab.1
  COMMAND gen_docs bash ${doc_dir}/heliotab.bash
  COMMAND gen_docs zsh ${doc_dir}/_heliotab
  DEPENDS gen_docs
  COMMENT "Writing the manual page and the completions")
add_custom_target(docs ALL DEPENDS ${doc_dir}/heliotab.1 ${doc_dir}/heliotab.bash ${doc_dir}/_heliotab)

# The Python module: Debian's python3 and pybind11.
option(HELIOTAB_PYTHON "Build the Python module" ON)
if(HELIOTAB_SANITIZE OR HELIOTAB_FUZZ)
  set(HELIOTAB_PYTHON OFF)
endif()
if(HELIOTAB_PYTHON)
  if(NOT Python_EXECUTABLE AND EXISTS /usr/bin/python3)
    set(Python_EXECUTABLE /usr/bin/python3)
  endif()
  set(PYBIND11_FINDPYTHON ON)
  find_package(pybind11 CONFIG QUIET)
endif()
if(HELIOTAB_PYTHON AND pybind11_FOUND)
  pybind11_add_module(_heliotab python/module.cpp)
  target_link_libraries(_heliotab PRIVATE heliotab_core)
  target_include_directories(_heliotab PRIVATE ${PROJECT_SOURCE_DIR}/include)
  set(py_dir ${PROJECT_BINARY_DIR}/python/heliotab)
  set_target_properties(_heliotab PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${py_dir})
  add_custom_command(TARGET _heliotab POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/python/heliotab/__init__.py ${py_dir}/__init__.py)
  if(NOT HELIOTAB_PYTHON_DIR)
    set(HELIOTAB_PYTHON_DIR lib/python3/dist-packages)
  endif()
  install(TARGETS _heliotab LIBRARY DESTINATION ${HELIOTAB_PYTHON_DIR}/heliotab)
  install(FILES python/heliotab/__init__.py DESTINATION ${HELIOTAB_PYTHON_DIR}/heliotab)
endif()

# What `cmake --install` puts under the prefix (and DESTDIR).
install(TARGETS heliotab RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The modules the program loads (the pages, the server), where it looks for
# them: LIBDIR/heliotab beside its BINDIR.
install(TARGETS ${module_targets} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/heliotab)
install(TARGETS heliotab_lib EXPORT heliotabTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Unspecified)
install(FILES include/heliotab/heliotab.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/heliotab)
install(EXPORT heliotabTargets NAMESPACE heliotab:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/heliotab)
configure_package_config_file(cmake/heliotabConfig.cmake.in ${PROJECT_BINARY_DIR}/heliotabConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/heliotab)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/heliotabConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/heliotabConfig.cmake ${PROJECT_BINARY_DIR}/heliotabConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/heliotab)
# heliotab.pc names the prefix it is installed under, which the package's
# differs from the build's: written at install time, straight into place.
install(CODE "
  set(libdir \"${CMAKE_INSTALL_LIBDIR}\")
  set(includedir \"${CMAKE_INSTALL_INCLUDEDIR}\")
  file(READ \"${PROJECT_SOURCE_DIR}/cmake/heliotab.pc.in\" pc)
  string(REPLACE \"%PREFIX%\" \"\${CMAKE_INSTALL_PREFIX}\" pc \"\${pc}\")
  string(REPLACE \"%LIBDIR%\" \"\${libdir}\" pc \"\${pc}\")
  string(REPLACE \"%INCLUDEDIR%\" \"\${includedir}\" pc \"\${pc}\")
  string(REPLACE \"%VERSION%\" \"${PROJECT_VERSION}\" pc \"\${pc}\")
  set(pc_file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${libdir}/pkgconfig/heliotab.pc\")
  message(STATUS \"Installing: \${pc_file}\")
  file(WRITE \"\${pc_file}\" \"\${pc}\")
")
install(FILES ${doc_dir}/heliotab.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${doc_dir}/heliotab.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME heliotab)
install(FILES ${doc_dir}/_heliotab DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES deploy/heliotab.service DESTINATION lib/systemd/system)
install(FILES README.md deploy/serve.conf DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
# The service's configuration: /etc under the prefix /usr, as the
# system's packages have it; PREFIX/etc under any other.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(etc /etc/heliotab)
  else()
    set(etc \"\${CMAKE_INSTALL_PREFIX}/etc/heliotab\")
  endif()
  file(INSTALL \"${PROJECT_SOURCE_DIR}/deploy/serve.conf\" DESTINATION \"\${etc}\")
")

# cpack -G DEB: heliotab_VERSION_ARCH.deb, its Depends found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME heliotab)
set(CPACK_PACKAGE_VENDOR "the Heliotab developers")
set(CPACK_PACKAGE_CONTACT "Heliotab developers <heliotab@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sun outage predictions for satellite receiving stations")
set(CPACK_PACKAGE_DESCRIPTION "Heliotab predicts when the sun passes behind a satellite as seen from a
receiving dish: the outage seasons of geostationary satellites around the
equinoxes, and the sun transits of moving satellites from published
orbital elements. It has a terminal screen, reports as text, CSV, JSON,
iCalendar and printed pages, an HTTP server, a C++ library and a Python
module.")
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://heliotab.example.org/")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
file(WRITE ${PROJECT_BINARY_DIR}/deb/conffiles "/etc/heliotab/serve.conf\n")
file(WRITE ${PROJECT_BINARY_DIR}/deb/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/deb/conffiles ${PROJECT_BINARY_DIR}/deb/triggers)
# What dpkg-shlibdeps cannot see: the service's reload runs /bin/kill,
# which a minimal system lacks without procps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "procps")
# The Python module is built for one version of Debian's python3.
if(TARGET _heliotab AND Python_VERSION_MAJOR)
  math(EXPR next_minor "${Python_VERSION_MINOR} + 1")
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
    ", python3 (>= ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}~), python3 (<< ${Python_VERSION_MAJOR}.${next_minor})")
endif()
# Debian's layout: manual page and changelog compressed.
configure_file(cmake/deb_finish.cmake.in ${PROJECT_BINARY_DIR}/deb/deb_finish.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/deb/deb_finish.cmake)
include(CPack)
