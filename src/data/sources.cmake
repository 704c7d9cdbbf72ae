target_sources(orvalinte_core PRIVATE
  data/Codepage.cpp data/Codepage.h
  data/DatabaseError.cpp data/DatabaseError.h
  data/Dataset.cpp data/Dataset.h
  data/FbApi.h
  data/FbClient.cpp data/FbClient.h
  data/FbConnection.cpp data/FbConnection.h
  data/FbResult.cpp data/FbResult.h
  data/FbStatement.cpp data/FbStatement.h
  data/LocalItem.h
  data/LocalItemStore.cpp data/LocalItemStore.h
  data/ScriptRunner.cpp data/ScriptRunner.h
  data/SqlParams.h
  data/SqlText.cpp data/SqlText.h
)
