# Suites whose file-local helpers share names with another suite's compile on their own
# when the build goes in batches (CMAKE_UNITY_BUILD): WOBBLE_TESTS_ALONE, full paths. The
# native suites (tests/CMakeLists.txt) and the web build's node run (cmake/Web.cmake) mark
# them with SKIP_UNITY_BUILD_INCLUSION, each in its own directory.
set(WOBBLE_TESTS_ALONE
  e2e/RideE2ETests.cpp e2e/VariantsE2ETests.cpp engine/core/Vector3Tests.cpp level/KillZoneTests.cpp
  rider/SkaterCameraRulesTests.cpp rider/SkaterInputControllerTests.cpp util/StatisticsTests.cpp
  variants/CubeBoardRideTests.cpp feedback/WobblejackCurveEffectTests.cpp feedback/CurveEffectPointTests.cpp)
list(TRANSFORM WOBBLE_TESTS_ALONE PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
# The hovering cube board's suites name its classes without their namespace, as the
# earlier cube board's suites name theirs.
file(GLOB _wobble_v12_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/variants/v12/*.cpp)
list(APPEND WOBBLE_TESTS_ALONE ${_wobble_v12_tests})
