orvalinte_add_test(app_startup FIREBIRD SOURCES station/StartupTest.cpp)
orvalinte_add_test(app_modulo_dados FIREBIRD SOURCES station/ModuloDadosTest.cpp)
