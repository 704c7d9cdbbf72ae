-- Demo data of the stand-in PDV database: the tax situations and the CFOP
-- that item entry copies into an item. Written by gen-demo.py. CODSITTRIB
-- '090', used by a few products in the back office, has no row here.
INSERT INTO CadSitTrib (CodSitTrib, CFOP, Descricao) VALUES ('000', '5.102', 'TRIBUTADA INTEGRALMENTE');
INSERT INTO CadSitTrib (CodSitTrib, CFOP, Descricao) VALUES ('020', '5.102', 'COM REDUÇÃO DE BASE DE CÁLCULO');
INSERT INTO CadSitTrib (CodSitTrib, CFOP, Descricao) VALUES ('040', '5.102', 'ISENTA');
INSERT INTO CadSitTrib (CodSitTrib, CFOP, Descricao) VALUES ('041', '5.102', 'NÃO TRIBUTADA');
INSERT INTO CadSitTrib (CodSitTrib, CFOP, Descricao) VALUES ('060', '5.405', 'ICMS COBRADO ANTERIORMENTE POR SUBSTITUIÇÃO TRIBUTÁRIA');
