# The table reader's benchmark (included from this folder's CMakeLists.txt).
corvane_benchmark(table_reader_bench
  SOURCES TableReaderBench.cpp
          ${PROJECT_SOURCE_DIR}/tests/engine/TableReaderOracle.cpp
          ${PROJECT_SOURCE_DIR}/tests/engine/TableReaderTables.cpp
  DEPS corvane::tablereader corvane::platform_virtual corvane::standin corvane::resources)
