# The build and the tests run our programs under Wine, in the prefix WINEPREFIX names (~/.wine when
# none). Wine makes a missing prefix on first use, and two first uses at once fail: the build packs
# skins and lists tests in parallel, and one of them finds no Wine server. So the prefix is made
# here, once, before anything runs.
if(DEFINED ENV{WINEPREFIX})
  set(wine_prefix $ENV{WINEPREFIX})
else()
  set(wine_prefix $ENV{HOME}/.wine)
endif()
if(NOT EXISTS ${wine_prefix}/system.reg)
  message(STATUS "Making the Wine prefix ${wine_prefix}")
  execute_process(COMMAND wineboot --init RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(NOT result EQUAL 0 OR NOT EXISTS ${wine_prefix}/system.reg)
    message(FATAL_ERROR "Wine could not make its prefix ${wine_prefix} (wineboot: ${result})")
  endif()
endif()

# The skin's face, 微软雅黑, is not among Wine's fonts: without a stand-in, Chinese text comes out as
# empty boxes. Debian's WenQuanYi Micro Hei (installed with the project's packages) stands in.
file(STRINGS ${wine_prefix}/user.reg replacements REGEX "Fonts.+Replacements")
if(NOT replacements)
  message(STATUS "Giving the Wine prefix a Chinese font for the skin's face")
  execute_process(COMMAND wine regedit /S ${CMAKE_CURRENT_LIST_DIR}/wine-font-replacements.reg
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND wineserver -w)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Wine could not take the font replacements (regedit: ${result})")
  endif()
endif()
