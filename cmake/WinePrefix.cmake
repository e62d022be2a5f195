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
