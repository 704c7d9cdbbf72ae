orvalinte_add_test(app_startup SOURCES app/StartupTest.cpp)
