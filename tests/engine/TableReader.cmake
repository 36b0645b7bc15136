# The table reader's tests (included from this folder's CMakeLists.txt).
corvane_test(table_reader_tests
  SOURCES TableReaderTest.cpp TableReaderOracle.cpp TableReaderTables.cpp
          TableReaderStandinTest.cpp
  DEPS corvane::tablereader corvane::platform_virtual corvane::standin corvane::resources)
