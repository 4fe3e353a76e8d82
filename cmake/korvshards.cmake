# Run by CTest before it runs the tests: registers a test program's tests as shards of about
# korv_shard_size tests each, every shard one process that runs its share of the program's tests
# (the test framework's own sharding, by environment). One process per test would spend more time
# starting the program than running most tests. The tests named by the child-process filter start
# processes of their own: they run as one further test labelled "childproc".
#
# The program's test list is kept beside it and read again only when the program is newer.

function(korv_add_shards exe prefix childfilter size)
  set(listfile "${exe}.testcount")
  if(NOT EXISTS "${listfile}" OR "${exe}" IS_NEWER_THAN "${listfile}")
    set(ENV{QT_QPA_PLATFORM} offscreen)
    set(filter "*")
    if(childfilter)
      set(filter "-${childfilter}")
    endif()
    execute_process(COMMAND "${exe}" --gtest_list_tests "--gtest_filter=${filter}"
                    OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_QUIET)
    if(NOT rc EQUAL 0)
      # Not listed: one test that runs the program whole shows why.
      add_test("${prefix}" "${exe}")
      set_tests_properties("${prefix}" PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 1800)
      return()
    endif()
    string(REGEX MATCHALL "\n  [^\n]+" names "\n${out}")
    list(LENGTH names count)
    file(WRITE "${listfile}" "${count}")
  endif()
  file(READ "${listfile}" count)

  set(env "QT_QPA_PLATFORM=offscreen")
  if(childfilter)
    list(APPEND env "GTEST_FILTER=-${childfilter}")
  endif()
  if(count GREATER 0)
    math(EXPR shards "(${count} + ${size} - 1) / ${size}")
    math(EXPR last "${shards} - 1")
    foreach(k RANGE ${last})
      add_test("${prefix}/${k}" "${exe}")
      set_tests_properties("${prefix}/${k}" PROPERTIES
        ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${k}" TIMEOUT 900)
    endforeach()
  endif()
  if(childfilter)
    add_test("${prefix}/childproc" "${exe}" "--gtest_filter=${childfilter}")
    set_tests_properties("${prefix}/childproc" PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900 LABELS childproc)
  endif()
endfunction()
