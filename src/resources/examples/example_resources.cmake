# The example networks of the "resources" collection, copied into the build
# tree beside the collection file; cmake copies them again when they change.
set(zarvo_example_files river-lake.inp river-lake.msx exnet-3.inp ky4.inp tutorial-eps.inp
  tutorial-leakage.inp 4tanks.inp SOURCES)
set(zarvo_examples "")
foreach(example ${zarvo_example_files})
  configure_file("${CMAKE_CURRENT_LIST_DIR}/${example}"
    "${zarvo_resources_dir}/examples/epanet/${example}" COPYONLY)
  list(APPEND zarvo_examples "${zarvo_resources_dir}/examples/epanet/${example}")
endforeach()
