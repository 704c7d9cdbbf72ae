target_sources(orvalinte_core PRIVATE
  data/DatabaseError.h
)
