# Small helpers shared by the folders' CMakeLists.

# ke2_glob(<var> <dir>...): every .cpp/.c directly under each dir, re-globbed when files appear.
function(ke2_glob var)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND files ${found})
  endforeach()
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# ke2_platform_layer(<name> [LIBS ...]): a static layer library from platform/<name>/*.cpp.
function(ke2_platform_layer name)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  ke2_glob(src ${CMAKE_CURRENT_SOURCE_DIR})
  if(src)
    add_library(ke2_${name} STATIC ${src})
    set(scope PUBLIC)
  else()
    add_library(ke2_${name} INTERFACE) # headers only, so far
    set(scope INTERFACE)
  endif()
  target_include_directories(ke2_${name} ${scope} ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/engine/include)
  target_link_libraries(ke2_${name} ${scope} ${L_LIBS})
endfunction()

# ke2_sanitizer_options(<dir>): every executable defined under dir starts with the options of
# cmake/sanitizer_options.c (the runtime only reads them from the executable itself).
function(ke2_sanitizer_options dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${t} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/sanitizer_options.c)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    ke2_sanitizer_options(${sub})
  endforeach()
endfunction()
