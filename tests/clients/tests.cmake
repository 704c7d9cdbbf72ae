# orvalinte_add_test(...) calls for this subsystem.
