# Precompiled headers (VANTOR_PCH, clang only). Every C++ target of the tree reuses one precompiled
# header of the standard library, plus Qt's widget headers where it links the interface or Qt, plus
# GoogleTest's where it links GoogleTest, plus Google Benchmark's for a benchmark. Clang rejects a
# precompiled header built with other sanitizers, coverage instrumentation or optimisation level, so
# the targets are grouped by their own compile options and each group reuses the header of a small
# object library of its own (vantor_pch_N) built with those options; definitions a target adds to
# its group's (QT_TESTCASE_BUILDDIR, the Boost link definitions) are allowed by clang.
#
# A file still has to include what it uses: the build's check of batched files compiled alone
# (scripts/check-includes.py) compiles without the precompiled header, with GCC.
#
# With ccache the header is hashed by its content: ccache needs the sloppiness pch_defines and
# time_macros (scripts/test.sh sets them), and clang must leave its timestamp out of the header.
# The header records the absolute path of its build folder, so clones in other folders do not share
# the cache entries of the files that use it.

set(VANTOR_PCH_STD_HEADERS <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio>
  <cstring> <functional> <map> <memory> <mutex> <optional> <set> <string> <utility> <vector>)
set(VANTOR_PCH_QT_HEADERS <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog>
  <QDialogButtonBox> <QGridLayout> <QGroupBox> <QHBoxLayout> <QImage> <QLabel> <QLineEdit> <QMenu>
  <QPainter> <QPointer> <QPushButton> <QString> <QTimer> <QVBoxLayout> <QWidget>)
set(VANTOR_PCH_GTEST_HEADERS <gtest/gtest.h>)
set(VANTOR_PCH_BENCH_HEADERS <benchmark/benchmark.h>)

list(APPEND CMAKE_CXX_COMPILE_OPTIONS_CREATE_PCH -Xclang -fno-pch-timestamp)

function(vantor_pch_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    vantor_pch_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# A group of fewer files than this (the resources, a tool's two files) would pay more for its header
# than it saves.
set(VANTOR_PCH_MIN_FILES 12)

# The group of a target (its compile options and which of the header sets it gets) in ${key}, the
# sets in ${kinds}, its options in ${options} and its number of source files in ${files}; an empty
# key for a target that compiles nothing.
macro(vantor_pch_group target)
  set(key)
  get_target_property(type ${target} TYPE)
  get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
  get_target_property(sources ${target} SOURCES)
  if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
     AND NOT excluded AND sources MATCHES "\\.(cpp|cxx|cc)(;|$)")
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(NOT options)
      set(options)
    endif()
    # What only GCC sees does not tell clang's groups apart.
    list(FILTER options EXCLUDE REGEX "^\\$<\\$<CXX_COMPILER_ID:GNU>:")
    get_target_property(libs ${target} LINK_LIBRARIES)
    if(NOT libs)
      set(libs)
    endif()
    set(kinds std)
    if(libs MATCHES "(^|;)(Qt6::|vantor_(ui|panel|platform))")
      list(APPEND kinds qt)
    endif()
    if(libs MATCHES "(^|;)GTest::")
      list(APPEND kinds gtest)
    endif()
    if(libs MATCHES "(^|;)benchmark::")
      list(APPEND kinds bench)
    endif()
    set(files ${sources})
    list(FILTER files INCLUDE REGEX "\\.(cpp|cxx|cc)$")
    list(LENGTH files files)
    # Clang also rejects a header built with another position-independence: a shared library's
    # files (-fPIC) get a header of their own.
    get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
    if(type MATCHES "^(SHARED|MODULE)_LIBRARY$" OR pic)
      set(pic ON)
    else()
      set(pic OFF)
    endif()
    string(SHA1 key "${kinds}|${options}|${pic}")
  endif()
endmacro()

# Gives every compiled target of the tree the precompiled header of its group.
function(vantor_precompile_headers)
  vantor_pch_collect_targets(${CMAKE_SOURCE_DIR} targets)
  set(groups)
  foreach(target IN LISTS targets)
    vantor_pch_group(${target})
    if(key)
      if(NOT key IN_LIST groups)
        list(APPEND groups ${key})
        set(files_of_${key} 0)
      endif()
      math(EXPR files_of_${key} "${files_of_${key}} + ${files}" OUTPUT_FORMAT DECIMAL)
    endif()
  endforeach()
  set(n 0)
  foreach(target IN LISTS targets)
    vantor_pch_group(${target})
    if(NOT key OR files_of_${key} LESS VANTOR_PCH_MIN_FILES)
      continue()
    endif()
    if(NOT donor_of_${key})
      math(EXPR n "${n} + 1")
      set(donor vantor_pch_${n})
      set(source ${CMAKE_BINARY_DIR}/${donor}.cpp)
      # Written only when its text changes: a new time stamp on every configure rebuilt the donor's
      # object in each phase of scripts/test.sh.
      file(CONFIGURE OUTPUT ${source} CONTENT "// Builds the precompiled header its group of targets reuses.\n")
      add_library(${donor} OBJECT ${source})
      set_property(TARGET ${donor} PROPERTY COMPILE_OPTIONS ${options})
      set_property(TARGET ${donor} PROPERTY POSITION_INDEPENDENT_CODE ${pic})
      set(headers ${VANTOR_PCH_STD_HEADERS})
      if(qt IN_LIST kinds)
        list(APPEND headers ${VANTOR_PCH_QT_HEADERS})
        target_link_libraries(${donor} PRIVATE Qt6::Widgets)
      endif()
      if(gtest IN_LIST kinds)
        # Found in tests/ for that folder; the groups' libraries live at the top.
        find_package(GTest REQUIRED)
        list(APPEND headers ${VANTOR_PCH_GTEST_HEADERS})
        target_link_libraries(${donor} PRIVATE GTest::gtest)
      endif()
      if(bench IN_LIST kinds)
        list(APPEND headers ${VANTOR_PCH_BENCH_HEADERS})
        target_link_libraries(${donor} PRIVATE benchmark::benchmark)
      endif()
      target_precompile_headers(${donor} PRIVATE ${headers})
      set(donor_of_${key} ${donor})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${donor_of_${key}})
  endforeach()
endfunction()
