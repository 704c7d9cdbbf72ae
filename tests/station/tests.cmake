orvalinte_add_test(app_startup SOURCES station/StartupTest.cpp)
orvalinte_add_test(app_modulo_dados SOURCES station/ModuloDadosTest.cpp)
