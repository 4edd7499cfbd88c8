# Every library comes from a Debian package installed by scripts/setup.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(glm REQUIRED)
find_package(CLI11 REQUIRED)
find_package(SDL2 REQUIRED)
find_package(Bullet REQUIRED)
find_package(box2d REQUIRED)
find_package(pugixml REQUIRED)
find_package(CURL REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

# GLM's quaternion helpers need the experimental switch; left-handed math is done by hand.
add_library(tf_glm INTERFACE)
target_link_libraries(tf_glm INTERFACE glm::glm)
target_compile_definitions(tf_glm INTERFACE GLM_ENABLE_EXPERIMENTAL)

add_library(tf_stb INTERFACE)
target_include_directories(tf_stb SYSTEM INTERFACE /usr/include/stb)
