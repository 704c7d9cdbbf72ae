# Item entry: the price table's search and item entry, item removal and the running
# total (core), and the screens over them.
target_sources(orvalinte_core PRIVATE
  entry/ItemEntry.cpp entry/ItemEntry.h
  entry/ItemRemoval.cpp entry/ItemRemoval.h
  entry/ListaProdutosModel.cpp entry/ListaProdutosModel.h
  entry/ProductRow.h
  entry/ProductSearch.cpp entry/ProductSearch.h
  entry/ProdutosModel.cpp entry/ProdutosModel.h
  entry/RunningTotal.cpp entry/RunningTotal.h
)
target_sources(orvalinte_ui PRIVATE
  entry/ListaProdutosDelegate.cpp entry/ListaProdutosDelegate.h
  entry/TabPrecos.cpp entry/TabPrecos.h
)
