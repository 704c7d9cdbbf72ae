#!/usr/bin/env python3
"""Writes backoffice-demo.sql and pdv-demo.sql: the demo store's data.

The store is a building-materials shop in São Paulo. Everything is fixed
(a seeded random source picks stock levels and prices), so running this
again gives the same files; the .sql files are committed and the scripts
never need Python to run.

    python3 db/gen-demo.py        # rewrites db/backoffice-demo.sql, db/pdv-demo.sql
"""

import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
rnd = random.Random(20240607)


# --- check digits -----------------------------------------------------------

def cpf(base9):
    d = [int(c) for c in base9]
    for n in (10, 11):
        s = sum(x * w for x, w in zip(d, range(n, 1, -1)))
        r = s % 11
        d.append(0 if r < 2 else 11 - r)
    t = "".join(map(str, d))
    return f"{t[0:3]}.{t[3:6]}.{t[6:9]}-{t[9:11]}"


def cnpj(base12):
    d = [int(c) for c in base12]
    for weights in ([5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2],
                    [6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2]):
        s = sum(x * w for x, w in zip(d, weights))
        r = s % 11
        d.append(0 if r < 2 else 11 - r)
    t = "".join(map(str, d))
    return f"{t[0:2]}.{t[2:5]}.{t[5:8]}/{t[8:12]}-{t[12:14]}"


def ie_sp(base8, seq2):
    """São Paulo state registration, industry/commerce form, as typed: NNN.NNN.NNN.NNN."""
    d = [int(c) for c in base8]
    d.append(sum(x * w for x, w in zip(d, [1, 3, 4, 5, 6, 7, 8, 10])) % 11 % 10)
    d += [int(c) for c in seq2]
    d.append(sum(x * w for x, w in zip(d, [3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2])) % 11 % 10)
    t = "".join(map(str, d))
    return f"{t[0:3]}.{t[3:6]}.{t[6:9]}.{t[9:12]}"


def ie_mg(body11):
    """Minas Gerais state registration (13 digits) as typed: NNN.NNN.NNN/NNNN."""
    d = [int(c) for c in body11]
    padded = d[:3] + [0] + d[3:]
    digit_sum = 0
    for i, x in enumerate(padded):
        p = x * (1 if i % 2 == 0 else 2)
        digit_sum += p // 10 + p % 10
    d12 = (10 - digit_sum % 10) % 10
    d.append(d12)
    s = sum(x * w for x, w in zip(d, [3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2]))
    r = s % 11
    d.append(0 if r < 2 else 11 - r)
    t = "".join(map(str, d))
    return f"{t[0:3]}.{t[3:6]}.{t[6:9]}/{t[9:13]}"


def ean13(base12):
    s = sum(int(c) * (1 if i % 2 == 0 else 3) for i, c in enumerate(base12))
    return base12 + str((10 - s % 10) % 10)


# self-checks against numbers whose digits are known
assert cpf("111444777") == "111.444.777-35"
assert cnpj("112223330001") == "11.222.333/0001-81"
assert ie_sp("80675880", "79") == "806.758.808.790"
assert ie_mg("00142757801") == "001.427.578/0175"
assert ean13("789100031550") == "7891000315507"


# --- SQL text ---------------------------------------------------------------

def q(v):
    if v is None:
        return "NULL"
    if isinstance(v, bool):
        return "TRUE" if v else "FALSE"
    if isinstance(v, int):
        return str(v)
    if isinstance(v, float):
        return f"{v:.4f}".rstrip("0").rstrip(".") if v != int(v) else f"{v:.1f}"
    if isinstance(v, Date):
        return f"DATE '{v.text}'"
    if isinstance(v, Time):
        return f"TIME '{v.text}'"
    if isinstance(v, Stamp):
        return f"TIMESTAMP '{v.text}'"
    return "'" + str(v).replace("'", "''") + "'"


class Date:
    def __init__(self, text):
        self.text = text


class Time:
    def __init__(self, text):
        self.text = text


class Stamp:
    def __init__(self, text):
        self.text = text


def insert(out, table, row):
    cols = ", ".join(row.keys())
    vals = ", ".join(q(v) for v in row.values())
    out.append(f"INSERT INTO {table} ({cols}) VALUES ({vals});")


# --- catalogue --------------------------------------------------------------

GROUPS = [
    ("FERRAGENS", "Ferragens e fixação"),
    ("ELETRICA", "Material elétrico"),
    ("HIDRAULICA", "Hidráulica"),
    ("TINTAS", "Tintas e acessórios de pintura"),
    ("FERRAMENTAS", "Ferramentas manuais e elétricas"),
    ("CONSTRUCAO", "Material básico de construção"),
    ("ILUMINACAO", "Iluminação"),
    ("JARDIM", "Jardinagem"),
    ("FORA-LINHA", "Produtos fora de linha (não vender)"),
]
# Products of this group stay in CadProdutos but the group has no CadGrupos row.
ORPHAN_GROUP = "IMPORTADOS"

# tax situation by kind of goods; "090" has no CadSitTrib row on purpose
SITTRIB = [
    ("000", "5.102", "TRIBUTADA INTEGRALMENTE"),
    ("020", "5.102", "COM REDUÇÃO DE BASE DE CÁLCULO"),
    ("040", "5.102", "ISENTA"),
    ("041", "5.102", "NÃO TRIBUTADA"),
    ("060", "5.405", "ICMS COBRADO ANTERIORMENTE POR SUBSTITUIÇÃO TRIBUTÁRIA"),
]
ORPHAN_SITTRIB = "090"

# (group, unit, description pattern, variants, base price, NCM, CST)
# A variant is (text, price factor); "{}" in the pattern takes the text.
CATALOGUE = [
    ("FERRAGENS", "UN", "PARAFUSO SEXTAVADO ZINCADO 1/4 X {}",
     [('1"', 1.0), ('1.1/2"', 1.2), ('2"', 1.4), ('2.1/2"', 1.6), ('3"', 1.9), ('4"', 2.4)],
     0.38, "73181500", "060"),
    ("FERRAGENS", "CX", "PARAFUSO CHIPBOARD CABEÇA CHATA {} CX C/ 500",
     [("3,5X16MM", 1.0), ("3,5X25MM", 1.15), ("4,0X30MM", 1.35), ("4,0X40MM", 1.6), ("4,5X50MM", 2.0),
      ("5,0X60MM", 2.6)],
     18.90, "73181400", "060"),
    ("FERRAGENS", "CX", "BUCHA DE NYLON Nº {} CX C/ 100",
     [("5", 0.8), ("6", 1.0), ("8", 1.4), ("10", 2.1), ("12", 3.0)],
     6.50, "39269090", "060"),
    ("FERRAGENS", "KG", "PREGO COM CABEÇA {}",
     [("12X12", 1.0), ("15X15", 1.0), ("17X21", 0.95), ("17X27", 0.95), ("18X30", 0.9), ("19X36", 0.9),
      ("22X48", 0.88)],
     17.80, "73170090", "060"),
    ("FERRAGENS", "UN", "ARRUELA LISA ZINCADA {}",
     [("1/4", 1.0), ("5/16", 1.3), ("3/8", 1.7), ("1/2", 2.5)],
     0.12, "73182200", "060"),
    ("FERRAGENS", "UN", "PORCA SEXTAVADA ZINCADA {}",
     [("1/4", 1.0), ("5/16", 1.4), ("3/8", 1.9), ("1/2", 3.1)],
     0.18, "73181600", "060"),
    ("FERRAGENS", "PC", "DOBRADIÇA DE FERRO POLIDO {}",
     [('3"', 1.0), ('3.1/2"', 1.2), ('4"', 1.5)],
     9.70, "83021000", "060"),
    ("FERRAGENS", "UN", "CADEADO DE LATÃO MACIÇO {}",
     [("20MM", 1.0), ("25MM", 1.3), ("30MM", 1.7), ("40MM", 2.4), ("50MM", 3.3)],
     14.90, "83011000", "060"),
    ("FERRAGENS", "UN", "FECHADURA {}",
     [("EXTERNA CROMADA 40MM", 1.0), ("INTERNA CROMADA 40MM", 0.8), ("BANHEIRO CROMADA 40MM", 0.85),
      ("PORTA DE CORRER ROLETE", 1.6), ("TETRA CHAVE EXTERNA", 2.2)],
     59.90, "83014000", "060"),
    ("FERRAGENS", "MT", "CORRENTE GALVANIZADA ELO CURTO {}",
     [("3MM", 1.0), ("4MM", 1.4), ("5MM", 1.9), ("6MM", 2.6)],
     6.20, "73158900", "060"),
    ("FERRAGENS", "KG", "ARAME RECOZIDO Nº {}",
     [("16", 1.0), ("18", 1.05)],
     19.50, "72172090", "060"),
    ("FERRAGENS", "UN", "GANCHO {}",
     [("PARA REDE ZINCADO", 1.0), ("TIPO S GALVANIZADO", 0.4), ("PARA BICICLETA", 0.9)],
     8.40, "73269090", "060"),
    ("FERRAGENS", "PC", "CANTONEIRA DE AÇO ZINCADA {}",
     [("50X50MM", 1.0), ("75X75MM", 1.5), ("100X100MM", 2.1)],
     3.60, "73269090", "060"),
    ("FERRAGENS", "UN", "PARAFUSO COM BUCHA Nº {} PARA VASO SANITÁRIO",
     [("10", 1.0)],
     7.90, "73181500", "060"),

    ("ELETRICA", "MT", "FIO FLEXÍVEL 750V {}",
     [("1,5MM² PRETO", 1.0), ("1,5MM² AZUL", 1.0), ("2,5MM² PRETO", 1.55), ("2,5MM² VERMELHO", 1.55),
      ("2,5MM² AZUL", 1.55), ("2,5MM² VERDE", 1.55), ("4,0MM² PRETO", 2.45), ("6,0MM² PRETO", 3.6),
      ("10,0MM² PRETO", 6.0)],
     1.35, "85444900", "060"),
    ("ELETRICA", "MT", "CABO PP {} 500V",
     [("2X1,5MM²", 1.0), ("2X2,5MM²", 1.5), ("3X1,5MM²", 1.4), ("3X2,5MM²", 2.1), ("4X2,5MM²", 2.8)],
     4.30, "85444900", "060"),
    ("ELETRICA", "UN", "DISJUNTOR MONOPOLAR DIN CURVA C {}",
     [("10A", 1.0), ("16A", 1.0), ("20A", 1.0), ("25A", 1.05), ("32A", 1.1), ("40A", 1.3), ("50A", 1.5)],
     11.90, "85362000", "060"),
    ("ELETRICA", "UN", "DISJUNTOR BIPOLAR DIN CURVA C {}",
     [("20A", 1.0), ("32A", 1.1), ("40A", 1.3), ("63A", 1.8)],
     42.50, "85362000", "060"),
    ("ELETRICA", "UN", "TOMADA 2P+T {} COM PLACA BRANCA",
     [("10A", 1.0), ("20A", 1.2), ("DUPLA 10A", 1.7)],
     9.80, "85366990", "060"),
    ("ELETRICA", "UN", "INTERRUPTOR {} COM PLACA BRANCA",
     [("SIMPLES 10A", 1.0), ("DUPLO 10A", 1.6), ("PARALELO 10A", 1.4), ("SIMPLES + TOMADA 10A", 1.9)],
     8.90, "85365090", "060"),
    ("ELETRICA", "MT", "ELETRODUTO CORRUGADO FLEXÍVEL {}",
     [("3/4 AMARELO", 1.0), ("1 AMARELO", 1.35), ("3/4 LARANJA REFORÇADO", 1.5)],
     1.90, "39172300", "060"),
    ("ELETRICA", "UN", "FITA ISOLANTE {}",
     [("19MM X 5M PRETA", 1.0), ("19MM X 10M PRETA", 1.6), ("19MM X 20M PRETA", 2.7),
      ("AUTOFUSÃO 19MM X 10M", 5.5)],
     2.90, "39191000", "060"),
    ("ELETRICA", "UN", "CAIXA DE LUZ PVC {}",
     [("4X2 AMARELA", 1.0), ("4X4 AMARELA", 1.6), ("OCTOGONAL 4X4 FUNDO MÓVEL", 2.3)],
     1.60, "39259090", "060"),
    ("ELETRICA", "UN", "QUADRO DE DISTRIBUIÇÃO {}",
     [("SOBREPOR 6 DISJUNTORES", 1.0), ("SOBREPOR 12 DISJUNTORES", 1.7), ("EMBUTIR 18 DISJUNTORES", 2.9)],
     39.90, "85371090", "060"),
    ("ELETRICA", "UN", "EXTENSÃO ELÉTRICA 3 TOMADAS {}",
     [("3M", 1.0), ("5M", 1.3), ("10M", 2.0)],
     24.90, "85444200", "060"),
    ("ELETRICA", "UN", "ADAPTADOR DE TOMADA {}",
     [("T 3 SAÍDAS 10A", 1.0), ("UNIVERSAL 2P", 0.7)],
     6.90, "85366990", "060"),

    ("HIDRAULICA", "PC", "TUBO PVC SOLDÁVEL {} BARRA 6M",
     [("20MM", 1.0), ("25MM", 1.35), ("32MM", 2.2), ("40MM", 3.3), ("50MM", 4.2), ("60MM", 6.1)],
     16.90, "39172300", "060"),
    ("HIDRAULICA", "UN", "JOELHO 90º SOLDÁVEL {}",
     [("20MM", 1.0), ("25MM", 1.2), ("32MM", 2.3), ("40MM", 4.0), ("50MM", 5.2)],
     0.95, "39174090", "060"),
    ("HIDRAULICA", "UN", "TÊ SOLDÁVEL {}",
     [("20MM", 1.0), ("25MM", 1.25), ("32MM", 2.4), ("50MM", 5.6)],
     1.30, "39174090", "060"),
    ("HIDRAULICA", "UN", "LUVA SOLDÁVEL {}",
     [("20MM", 1.0), ("25MM", 1.2), ("32MM", 2.0), ("50MM", 4.5)],
     0.70, "39174090", "060"),
    ("HIDRAULICA", "PC", "TUBO PVC ESGOTO {} BARRA 6M",
     [("40MM", 1.0), ("50MM", 1.3), ("75MM", 2.1), ("100MM", 2.9)],
     27.50, "39172300", "060"),
    ("HIDRAULICA", "UN", "JOELHO 90º ESGOTO {}",
     [("40MM", 1.0), ("50MM", 1.3), ("100MM", 3.2)],
     2.10, "39174090", "060"),
    ("HIDRAULICA", "UN", "REGISTRO DE GAVETA {}",
     [("1/2 BRUTO", 1.0), ("3/4 BRUTO", 1.2), ("1 BRUTO", 1.9), ("3/4 COM ACABAMENTO CROMADO", 2.6)],
     38.00, "84818019", "060"),
    ("HIDRAULICA", "UN", "REGISTRO DE PRESSÃO {}",
     [("1/2 BRUTO", 1.0), ("3/4 BRUTO", 1.15), ("3/4 COM ACABAMENTO CROMADO", 2.3)],
     41.50, "84818019", "060"),
    ("HIDRAULICA", "UN", "ADESIVO PLÁSTICO PARA PVC {}",
     [("75G BISNAGA", 1.0), ("175G FRASCO", 1.9), ("850G LATA", 7.5)],
     6.40, "35061090", "060"),
    ("HIDRAULICA", "UN", "FITA VEDA ROSCA {}",
     [("12MM X 10M", 1.0), ("18MM X 25M", 2.1), ("18MM X 50M", 3.6)],
     2.20, "39191000", "060"),
    ("HIDRAULICA", "UN", "TORNEIRA {}",
     [("DE JARDIM 1/2 PLÁSTICA", 1.0), ("DE JARDIM 1/2 METAL", 2.8), ("PARA PIA DE PAREDE CROMADA", 4.6),
      ("PARA TANQUE 3/4 METAL", 3.1)],
     9.90, "84818093", "060"),
    ("HIDRAULICA", "UN", "SIFÃO {}",
     [("SANFONADO UNIVERSAL", 1.0), ("COPO PARA PIA CROMADO", 4.8)],
     7.90, "39229000", "060"),
    ("HIDRAULICA", "UN", "CAIXA D'ÁGUA POLIETILENO {} COM TAMPA",
     [("310L", 1.0), ("500L", 1.3), ("1000L", 2.2)],
     289.00, "39251000", "060"),
    ("HIDRAULICA", "UN", "VÁLVULA DE DESCARGA {}",
     [("1.1/2 BASE", 1.0), ("ACABAMENTO CROMADO", 0.7)],
     129.00, "84818099", "060"),
    ("HIDRAULICA", "UN", "ENGATE FLEXÍVEL INOX 1/2 {}",
     [("30CM", 1.0), ("40CM", 1.1), ("60CM", 1.3)],
     12.90, "83071090", "060"),
    ("HIDRAULICA", "UN", "BOIA PARA CAIXA D'ÁGUA {}",
     [("1/2", 1.0), ("3/4", 1.2)],
     18.50, "84818099", "060"),

    ("TINTAS", "UN", "TINTA ACRÍLICA FOSCA {} 18L",
     [("BRANCO NEVE", 1.0), ("PALHA", 1.05), ("GELO", 1.05), ("AREIA", 1.05), ("VERDE ÁGUA", 1.1),
      ("AZUL CÉU", 1.1), ("CONCRETO", 1.1), ("PÉROLA", 1.05)],
     219.00, "32091010", "060"),
    ("TINTAS", "UN", "TINTA ACRÍLICA FOSCA {} 3,6L",
     [("BRANCO NEVE", 1.0), ("PALHA", 1.05), ("GELO", 1.05), ("CAMURÇA", 1.1), ("VERMELHO CARDINAL", 1.25)],
     58.90, "32091010", "060"),
    ("TINTAS", "UN", "ESMALTE SINTÉTICO BRILHANTE {} 900ML",
     [("BRANCO", 1.0), ("PRETO", 1.0), ("CINZA PLATINA", 1.05), ("AZUL FRANÇA", 1.05), ("VERMELHO", 1.1),
      ("TABACO", 1.05), ("MARFIM", 1.0)],
     36.90, "32081010", "060"),
    ("TINTAS", "UN", "MASSA {}",
     [("CORRIDA PVA 25KG", 1.0), ("CORRIDA PVA 5,6KG", 0.3), ("ACRÍLICA 25KG", 1.6), ("ACRÍLICA 5,6KG", 0.45)],
     64.90, "32149000", "060"),
    ("TINTAS", "UN", "SELADOR ACRÍLICO {}",
     [("18L", 1.0), ("3,6L", 0.26)],
     149.00, "32091010", "060"),
    ("TINTAS", "UN", "ROLO DE LÃ {}",
     [("23CM COM CABO", 1.0), ("15CM COM CABO", 0.7), ("9CM ANTIGOTA", 0.5)],
     24.90, "96034090", "060"),
    ("TINTAS", "UN", "TRINCHA CERDAS GRIS {}",
     [('1"', 1.0), ('2"', 1.5), ('3"', 2.2), ('4"', 3.0)],
     4.50, "96034090", "060"),
    ("TINTAS", "UN", "LIXA D'ÁGUA GRÃO {}",
     [("80", 1.0), ("120", 1.0), ("180", 1.0), ("220", 1.0), ("320", 1.0), ("400", 1.05), ("600", 1.1)],
     1.70, "68052000", "060"),
    ("TINTAS", "UN", "LIXA PARA MASSA GRÃO {}",
     [("80", 1.0), ("100", 1.0), ("120", 1.0), ("150", 1.0)],
     0.95, "68052000", "060"),
    ("TINTAS", "UN", "{}",
     [("THINNER 900ML", 1.0), ("AGUARRÁS 900ML", 1.1), ("SOLVENTE REMOVEDOR PASTOSO 1KG", 2.2),
      ("BANDEJA PARA PINTURA PLÁSTICA", 0.8), ("FITA CREPE 18MM X 50M", 0.65), ("FITA CREPE 48MM X 50M", 1.4),
      ("LONA PLÁSTICA PRETA 4X5M", 2.3)],
     14.90, "38140000", "060"),

    ("FERRAMENTAS", "UN", "MARTELO DE UNHA {}",
     [("23MM CABO DE MADEIRA", 1.0), ("27MM CABO DE MADEIRA", 1.2), ("27MM CABO DE FIBRA", 1.9)],
     29.90, "82052000", "000"),
    ("FERRAMENTAS", "UN", "CHAVE DE FENDA {}",
     [("1/8 X 4", 1.0), ("3/16 X 4", 1.1), ("1/4 X 6", 1.3), ("5/16 X 8", 1.6)],
     7.90, "82054000", "000"),
    ("FERRAMENTAS", "UN", "CHAVE PHILLIPS {}",
     [("1/8 X 4", 1.0), ("3/16 X 5", 1.1), ("1/4 X 6", 1.3)],
     8.40, "82054000", "000"),
    ("FERRAMENTAS", "UN", "ALICATE {}",
     [('UNIVERSAL 8"', 1.0), ('DE CORTE DIAGONAL 6"', 0.85), ('DE BICO MEIA CANA 6"', 0.9),
      ('DE PRESSÃO 10"', 1.4)],
     34.90, "82032090", "000"),
    ("FERRAMENTAS", "UN", "TRENA EMBORRACHADA {}",
     [("3M", 1.0), ("5M", 1.4), ("8M", 2.1)],
     12.90, "90178010", "000"),
    ("FERRAMENTAS", "UN", "NÍVEL DE ALUMÍNIO {}",
     [("30CM", 1.0), ("40CM", 1.2), ("60CM", 1.6)],
     22.90, "90318099", "000"),
    ("FERRAMENTAS", "UN", 'SERROTE {}',
     [('18"', 1.0), ('20"', 1.1), ('22"', 1.25)],
     31.90, "82022000", "000"),
    ("FERRAMENTAS", "UN", "FURADEIRA DE IMPACTO {}",
     [("550W 127V", 1.0), ("550W 220V", 1.0), ("750W 127V", 1.45), ("750W 220V", 1.45)],
     189.00, "84672100", "000"),
    ("FERRAMENTAS", "UN", "BROCA PARA CONCRETO WIDEA {}",
     [("4MM", 1.0), ("5MM", 1.05), ("6MM", 1.1), ("8MM", 1.4), ("10MM", 1.8), ("12MM", 2.4)],
     4.90, "82075011", "000"),
    ("FERRAMENTAS", "UN", "BROCA PARA AÇO RÁPIDO {}",
     [("3MM", 1.0), ("4MM", 1.2), ("6MM", 1.7), ("8MM", 2.6)],
     3.90, "82075011", "000"),
    ("FERRAMENTAS", "UN", "DISCO {}",
     [('DE CORTE PARA METAL 4.1/2"', 1.0), ('DIAMANTADO SEGMENTADO 110MM', 5.5),
      ('DE DESBASTE 4.1/2"', 1.6), ('FLAP GRÃO 60 4.1/2"', 1.9)],
     4.20, "68042211", "000"),
    ("FERRAMENTAS", "UN", "COLHER DE PEDREIRO {}",
     [("Nº 7 CABO DE MADEIRA", 1.0), ("Nº 8 CABO DE MADEIRA", 1.1), ("Nº 9 CABO DE MADEIRA", 1.2)],
     16.90, "82055900", "000"),
    ("FERRAMENTAS", "UN", "DESEMPENADEIRA {}",
     [("DE AÇO DENTADA 12X25CM", 1.0), ("DE PLÁSTICO LISA", 0.6), ("DE MADEIRA 18X30CM", 0.55)],
     21.90, "82055900", "000"),
    ("FERRAMENTAS", "UN", "CARRINHO DE MÃO {}",
     [("CAÇAMBA METÁLICA 60L PNEU", 1.0), ("CAÇAMBA METÁLICA 90L PNEU", 1.25)],
     259.00, "87168000", "000"),
    ("FERRAMENTAS", "UN", "{}",
     [("ESQUADRO DE AÇO 12\"", 1.0), ("PRUMO DE CENTRO 500G", 1.1), ("LINHA DE PEDREIRO 100M", 0.5),
      ("ARCO DE SERRA REGULÁVEL 12\"", 1.7), ("ESPÁTULA DE AÇO 8CM", 0.55), ("ESTILETE LARGO 18MM", 0.4),
      ("ENXADA LARGA COM CABO", 2.6), ("PÁ DE BICO COM CABO", 2.5), ("PICARETA 2KG COM CABO", 3.2)],
     19.90, "82055900", "000"),

    ("CONSTRUCAO", "UN", "CIMENTO {} SACO 50KG",
     [("PORTLAND CP II-E-32", 1.0), ("PORTLAND CP II-F-32", 1.0), ("PORTLAND CP V-ARI", 1.12),
      ("BRANCO ESTRUTURAL", 2.6)],
     36.90, "25232910", "020"),
    ("CONSTRUCAO", "UN", "CAL HIDRATADA {} SACO 20KG",
     [("CH-III", 1.0), ("CH-I", 1.15)],
     14.90, "25221000", "020"),
    ("CONSTRUCAO", "UN", "ARGAMASSA {} SACO 20KG",
     [("AC-I INTERNO", 1.0), ("AC-II INTERNO E EXTERNO", 1.35), ("AC-III PORCELANATO", 2.0),
      ("DE ASSENTAMENTO DE BLOCOS", 0.9)],
     14.50, "32149000", "020"),
    ("CONSTRUCAO", "UN", "REJUNTE FLEXÍVEL {} 1KG",
     [("BRANCO", 1.0), ("CINZA PLATINA", 1.0), ("BEGE", 1.0), ("MARROM CAFÉ", 1.05), ("PRETO GRAFITE", 1.05)],
     8.90, "32149000", "020"),
    ("CONSTRUCAO", "UN", "{} SACO 20KG",
     [("AREIA MÉDIA LAVADA", 1.0), ("AREIA FINA LAVADA", 1.0), ("PEDRA BRITADA Nº 1", 1.1),
      ("PEDRISCO", 1.1)],
     6.90, "25059000", "040"),
    ("CONSTRUCAO", "UN", "{}",
     [("TIJOLO BAIANO 9 FUROS 11,5X14X24CM", 1.0), ("BLOCO DE CONCRETO 14X19X39CM", 2.6),
      ("BLOCO DE CONCRETO 9X19X39CM", 2.1), ("TIJOLO MACIÇO COMUM", 0.75), ("CANALETA DE CONCRETO 14X19X39CM", 2.9)],
     1.25, "69041000", "020"),
    ("CONSTRUCAO", "PC", "VERGALHÃO CA-50 {} BARRA 12M",
     [("5/16 (8,0MM)", 1.0), ("3/8 (10,0MM)", 1.55), ("1/2 (12,5MM)", 2.45), ("1/4 (6,3MM)", 0.65)],
     39.90, "72142000", "020"),
    ("CONSTRUCAO", "PC", "TELA SOLDADA {}",
     [("Q-61 2X3M", 1.0), ("Q-92 2X3M", 1.45), ("Q-138 2X3M", 2.1)],
     69.90, "73142000", "020"),
    ("CONSTRUCAO", "CX", "PISO CERÂMICO {} CX 2,5M²",
     [("60X60 BEGE ACETINADO", 1.0), ("60X60 CINZA ACETINADO", 1.0), ("45X45 BRANCO BRILHANTE", 0.8),
      ("56X56 MADEIRA RÚSTICO", 1.1)],
     74.90, "69072300", "020"),
    ("CONSTRUCAO", "CX", "PORCELANATO {} CX 2,2M²",
     [("POLIDO 60X60 BRANCO", 1.0), ("ACETINADO 60X120 CINZA", 1.6)],
     129.00, "69072100", "020"),
    ("CONSTRUCAO", "UN", "TELHA {}",
     [("FIBROCIMENTO ONDULADA 2,44X1,10M 6MM", 1.0), ("FIBROCIMENTO ONDULADA 1,83X1,10M 6MM", 0.78),
      ("CERÂMICA ROMANA", 0.06), ("CUMEEIRA FIBROCIMENTO", 0.6)],
     62.90, "68114000", "020"),
    ("CONSTRUCAO", "UN", "IMPERMEABILIZANTE {}",
     [("ADITIVO 1L", 1.0), ("MANTA LÍQUIDA 18KG", 11.5), ("ARGAMASSA POLIMÉRICA 18KG", 6.4)],
     19.90, "38244000", "020"),
    ("CONSTRUCAO", "PC", "SARRAFO DE PINUS {}",
     [("2,5X5CM 3M", 1.0), ("2,5X10CM 3M", 1.9)],
     9.50, "44071100", "000"),

    ("ILUMINACAO", "UN", "LÂMPADA LED BULBO {} E27 BIVOLT",
     [("9W BRANCA FRIA 6500K", 1.0), ("9W BRANCA QUENTE 3000K", 1.0), ("12W BRANCA FRIA 6500K", 1.3),
      ("12W BRANCA QUENTE 3000K", 1.3), ("15W BRANCA FRIA 6500K", 1.6), ("20W BRANCA FRIA 6500K", 2.1)],
     7.90, "85395200", "060"),
    ("ILUMINACAO", "UN", "LÂMPADA LED TUBULAR T8 {} BIVOLT",
     [("9W 60CM", 1.0), ("18W 120CM", 1.6)],
     11.90, "85395200", "060"),
    ("ILUMINACAO", "UN", "LUMINÁRIA PLAFON LED {}",
     [("SOBREPOR 18W QUADRADA", 1.0), ("SOBREPOR 24W REDONDA", 1.3), ("EMBUTIR 12W QUADRADA", 0.8)],
     29.90, "94054090", "060"),
    ("ILUMINACAO", "UN", "REFLETOR LED {} PRETO IP65",
     [("30W", 1.0), ("50W", 1.4), ("100W", 2.6), ("200W", 4.8)],
     39.90, "94054090", "060"),
    ("ILUMINACAO", "UN", "ARANDELA {}",
     [("TARTARUGA ALUMÍNIO BRANCA", 1.0), ("TARTARUGA ALUMÍNIO PRETA", 1.0), ("PALITO LED 5W", 2.1)],
     17.90, "94051090", "060"),
    ("ILUMINACAO", "MT", "FITA LED {}",
     [("5050 12V BRANCA FRIA", 1.0), ("2835 12V BRANCA QUENTE", 0.8)],
     8.90, "94054090", "060"),
    ("ILUMINACAO", "UN", "{}",
     [("PENDENTE ALUMÍNIO CÚPULA PRETA", 1.0), ("SPOT DE TRILHO LED 7W", 0.9), ("SENSOR DE PRESENÇA TETO", 0.8),
      ("RELÉ FOTOCÉLULA 127/220V", 0.45), ("SOQUETE E27 DE PORCELANA", 0.12)],
     49.90, "94054090", "060"),

    ("JARDIM", "UN", "MANGUEIRA DE JARDIM TRANÇADA 1/2 {}",
     [("15M", 1.0), ("25M", 1.55), ("50M", 2.9)],
     49.90, "39173900", "000"),
    ("JARDIM", "UN", "{}",
     [("ESGUICHO PLÁSTICO REGULÁVEL", 1.0), ("ESGUICHO PISTOLA 7 JATOS", 2.4), ("ENGATE RÁPIDO 1/2", 0.55),
      ("REGADOR PLÁSTICO 5L", 1.5), ("TESOURA DE PODA 8\"", 3.1), ("ANCINHO 12 DENTES COM CABO", 2.7),
      ("PULVERIZADOR MANUAL 2L", 2.2), ("VASO PLÁSTICO REDONDO Nº 40", 1.9), ("VASO DE BARRO Nº 30", 1.6),
      ("SEMENTE DE GRAMA BATATAIS 1KG", 4.2)],
     9.90, "84248990", "000"),
    ("JARDIM", "UN", "{}",
     [("TERRA VEGETAL ADUBADA 25KG", 1.0), ("SUBSTRATO PARA PLANTAS 10KG", 0.9), ("HÚMUS DE MINHOCA 5KG", 0.8)],
     17.90, "31010000", "040"),
    ("JARDIM", "KG", "ADUBO {}",
     [("NPK 10-10-10", 1.0), ("NPK 04-14-08", 0.95), ("FARINHA DE OSSOS", 1.2), ("UREIA AGRÍCOLA", 1.1)],
     9.80, "31052000", "040"),
    ("JARDIM", "MT", "TELA {}",
     [("PINTEIRO HEXAGONAL 1/2 1M ALTURA", 1.0), ("ALAMBRADO GALVANIZADO 1,5M ALTURA", 2.4),
      ("SOMBRITE 50% 2M LARGURA", 1.3)],
     8.90, "73141400", "000"),

    ("FORA-LINHA", "UN", "{}",
     [("LÂMPADA INCANDESCENTE 60W 127V", 1.0), ("LÂMPADA INCANDESCENTE 100W 127V", 1.0),
      ("LÂMPADA FLUORESCENTE COMPACTA 15W 127V", 2.8), ("REATOR ELETROMAGNÉTICO 1X40W", 5.5),
      ("TOMADA 2P PADRÃO ANTIGO", 1.2), ("INTERRUPTOR BIPOLAR ANTIGO", 1.9), ("TINTA ÓLEO BRILHANTE 900ML BRANCA", 6.0),
      ("FITA VHS-C PARA FILMADORA", 2.0)],
     3.50, "85392290", "060"),

    (ORPHAN_GROUP, "UN", "{}",
     [("CHAVE DE IMPACTO PNEUMÁTICA 1/2", 1.0), ("JOGO DE SOQUETES 40 PEÇAS", 0.45),
      ("MULTÍMETRO DIGITAL COM CAPACITÂNCIA", 0.3), ("LANTERNA TÁTICA RECARREGÁVEL", 0.2),
      ("PARAFUSADEIRA A BATERIA 12V", 0.9), ("SERRA TICO-TICO 500W 220V", 1.1)],
     279.00, "84672999", "000"),
]

GROUP_CODE_BASE = {
    "FERRAGENS": 10000, "ELETRICA": 20000, "HIDRAULICA": 30000, "TINTAS": 40000,
    "FERRAMENTAS": 50000, "CONSTRUCAO": 60000, "ILUMINACAO": 70000, "JARDIM": 80000,
    "FORA-LINHA": 90000, ORPHAN_GROUP: 95000,
}


def round2(x):
    return float(f"{x + 1e-9:.2f}")


def build_products():
    products = []
    counters = dict.fromkeys(GROUP_CODE_BASE, 0)
    for group, unit, pattern, variants, base, ncm, cst in CATALOGUE:
        for text, factor in variants:
            counters[group] += 1
            code = str(GROUP_CODE_BASE[group] + counters[group])
            price = round2(base * factor)
            if unit in ("KG", "MT"):
                stock = round(rnd.uniform(0, 400) * 2) / 2  # whole and half units
            elif price > 150:
                stock = float(rnd.randint(0, 12))
            else:
                stock = float(rnd.randint(0, 250))
            products.append({
                "group": group, "code": code, "desc": pattern.format(text), "unit": unit,
                "price": price, "stock": stock, "ncm": ncm, "cst": cst,
            })
    return products


def main():
    products = build_products()
    by_desc = {p["desc"]: p for p in products}

    def product(desc):
        return by_desc[desc]

    # Stock levels the demo and the tests can rely on.
    product("CIMENTO PORTLAND CP II-E-32 SACO 50KG")["stock"] = 3.0
    product('ALICATE UNIVERSAL 8"')["stock"] = 0.0
    product("FIO FLEXÍVEL 750V 2,5MM² AZUL")["stock"] = 12.5
    product("TINTA ACRÍLICA FOSCA BRANCO NEVE 18L")["stock"] = 10.0

    # Some products are sold without stock control (BAIXAR "N"), a few have
    # no complement row at all, a few no fiscal row, and a few carry a tax
    # situation the PDV does not know.
    no_control = set()
    no_comp = set()
    no_fiscal = set()
    orphan_cst = set()
    for i, p in enumerate(products):
        key = (p["group"], p["code"])
        if i % 9 == 4:
            no_control.add(key)
        if i % 37 == 11:
            no_comp.add(key)
        if i % 29 == 7:
            no_fiscal.add(key)
        if i % 53 == 20:
            orphan_cst.add(key)
    for d in ("CIMENTO PORTLAND CP II-E-32 SACO 50KG", 'ALICATE UNIVERSAL 8"',
              "FIO FLEXÍVEL 750V 2,5MM² AZUL", "TINTA ACRÍLICA FOSCA BRANCO NEVE 18L"):
        p = product(d)
        key = (p["group"], p["code"])
        no_control.discard(key)
        no_comp.discard(key)
        no_fiscal.discard(key)
        orphan_cst.discard(key)

    out = []
    out.append("-- Demo data of the stand-in back office: a building-materials store in")
    out.append("-- São Paulo. Written by gen-demo.py; edit that and run it again rather")
    out.append("-- than editing this file. Run after backoffice-schema.sql on a fresh")
    out.append("-- database, through a WIN1254 connection (the file itself is UTF-8).")
    out.append("")

    # --- groups
    out.append("-- Product groups. Products of FORA-LINHA, and those of the group")
    out.append(f"-- {ORPHAN_GROUP} (which has no row here), stay out of the price table.")
    for code, desc in GROUPS:
        insert(out, "CadGrupos", {"CodGrupo": code, "Descricao": desc})
    out.append("")

    # --- products
    out.append("-- Products.")
    barcode_seq = 0
    for i, p in enumerate(products):
        barcode = None
        if i % 6 != 5:
            barcode_seq += 1
            prefix = ["7891234", "7896543", "7898001", "7894900"][i % 4]
            barcode = ean13(prefix + f"{barcode_seq:05d}")
        insert(out, "CadProdutos", {
            "CodGrupo": p["group"], "CodProduto": p["code"], "Descricao": p["desc"], "Unidade": p["unit"],
            "QtdeAtual": p["stock"], "PrecoAtacado": p["price"], "IdProduto": i + 1, "CodBarras": barcode,
            "QtdeMinima": 5.0 if p["unit"] in ("UN", "PC", "CX") else 20.0,
            "ValorBrutoUnit": round2(p["price"] * 0.62), "PrecoVarejo": round2(p["price"] * 1.18),
            "PrecoCompra": round2(p["price"] * 0.62), "TipoProd": 0, "CodEspecial": None,
            "ExigeConversao": False,
        })
    out.append("")
    out.append("-- Two products with a blank description: the price table leaves them out.")
    insert(out, "CadProdutos", {"CodGrupo": "FERRAGENS", "CodProduto": "10998", "Descricao": "   ",
                                "Unidade": "UN", "QtdeAtual": 10.0, "PrecoAtacado": 1.0})
    insert(out, "CadProdutos", {"CodGrupo": "FERRAGENS", "CodProduto": "10999", "Descricao": None,
                                "Unidade": "UN", "QtdeAtual": 10.0, "PrecoAtacado": 1.0})
    out.append("-- The same product code in two groups: only the pair names a product.")
    twin = {"group": "ILUMINACAO", "code": "20001", "desc": "LÂMPADA LED BOLINHA 4W E14 BRANCA QUENTE",
            "unit": "UN", "price": 6.90, "stock": 48.0, "ncm": "85395200", "cst": "060"}
    products.append(twin)
    insert(out, "CadProdutos", {
        "CodGrupo": twin["group"], "CodProduto": twin["code"], "Descricao": twin["desc"], "Unidade": "UN",
        "QtdeAtual": twin["stock"], "PrecoAtacado": twin["price"], "PrecoVarejo": 7.90, "PrecoCompra": 4.10,
        "TipoProd": 0, "ExigeConversao": False})
    out.append("")

    out.append("-- Product complements: BAIXAR 'S' means the stock is controlled.")
    locations = ["A", "B", "C", "D", "E"]
    for i, p in enumerate(products):
        key = (p["group"], p["code"])
        if key in no_comp:
            continue
        insert(out, "CadProdutosComp", {
            "CodGrupo": p["group"], "CodProduto": p["code"], "Baixar": "N" if key in no_control else "S",
            "AliquotaDescReaj": 0.0, "AliquotaIPIReaj": 0.0, "AliquotaOAcresReaj": 0.0,
            "MarkupAtacado": 61.3, "MarkupVarejo": 90.3,
            "Localizacao": f"{locations[i % 5]}-{i % 12 + 1:02d}-{i % 4 + 1:02d}",
            "LimiteDesc": 5.0, "LimiteDescPermitir": 0,
            "LembreteVendas": "CONFERIR VOLTAGEM" if "127V" in p["desc"] or "220V" in p["desc"] else None,
        })
    out.append("")

    out.append(f"-- Fiscal data. CODSITTRIB '{ORPHAN_SITTRIB}' has no CadSitTrib row in the PDV database.")
    for p in products:
        key = (p["group"], p["code"])
        if key in no_fiscal:
            continue
        cst = ORPHAN_SITTRIB if key in orphan_cst else p["cst"]
        st = cst == "060"
        insert(out, "CadProdutosFiscal", {
            "CodGrupo": p["group"], "CodProduto": p["code"], "CodSitTrib": cst, "NCM": p["ncm"],
            "ModBC_NFe": "3", "ModBCST_NFe": "4" if st else None,
            "AliquotaIPIVenda": 0.0, "AliquotaICMSVenda": 0.0 if st or cst == "040" else 18.0,
            "AliquotaIVAVenda": 0.0, "AliquotaICMSRedVenda": 33.33 if cst == "020" else 0.0,
            "AliquotaICMSComp": 18.0, "AliquotaIPIComp": 0.0, "AliquotaIVAComp": 0.0,
            "ValorICMSRetAntComp": 0.0, "AliquotaICMSFCPRetAntComp": 0.0, "Aquisicao": "0", "Ind_Prop": 0,
        })
    out.append("")

    # --- settings
    out.append("-- Store settings: one row; PERMESTNEGATIVO 'Não' forbids selling beyond the stock.")
    insert(out, "Customizacao", {
        "PermEstNegativo": "Não", "CorFundoGridCC": "clWindow", "AlterarCor": "Não",
        "CampoCodProdVenda": "CODPRODUTO", "CampoCodGrupoTabPreco": "CODGRUPO", "DigitarCodProdVenda": "Sim",
        "AutoPreencheCodProduto": "Não", "PossuiValeResgata": "Sim", "ResgateCarregaS": "Sim",
        "UsarIVAAtacado": "Não", "UsarIVAVarejo": "Não", "ImprimirOSGravar": "Não", "UsarDecimalIPI": "Não",
        "FrequenciaBackup": "DIÁRIO", "HoraBackup": Time("22:30:00"), "MetodoBackup": "LOCAL",
        "ExibirTotReceitas": "Sim", "ExibirListaCertificados": "Não", "FormatoImp": "A4", "GuardarXML": "Sim",
        "ExibirPrecos": "ATACADO E VAREJO", "VenctoBoletos": "30", "VenctoFaturas": "30/60/90",
        "OcultarPrecos": "Não", "ExibirVendedor": "Sim", "CalcularMarkup": "Sim",
        "QtdeCasasDecQtde_PDOS": 2, "QtdeCasasDecVlUnit_PDOS": 2, "QtdeCasasDecVlTot_PDOS": 2,
        "TituloOrcamento": "ORÇAMENTO", "TituloPedido": "PEDIDO DE VENDA", "TituloVale": "VALE",
        "GerarNFAposPedido": "Não", "AlterarDtEmissao": "Não", "PreencherDtSaida": "Sim",
        "IndPresencaComp": 1, "IndIntermediador": 0, "IndFormaPagto": 0,
        "DadosBancariosPedDetImp": "BANCO DO BRASIL - AGÊNCIA 1234-5 - C/C 98765-4 - PIX: CNPJ DA LOJA",
        "RotuloConsidFinais1": "CONDIÇÕES", "DetImpConsidFinais1": "Orçamento válido por 10 dias. Preços sujeitos a alteração sem aviso prévio.",
        "QtdeCasasDecQtde_PDComp": 2, "QtdeCasasDecVlUnit_PDComp": 2, "QtdeCasasDecVlTot_PDComp": 2,
        "CadProdCasasDecQtde": 4, "MonitorarConexao": "Não", "IntervaloMonitorar": 60,
        "CtrlClientesVendedor": "Não", "AtivarHubPagamento": 0, "IniLancSimples": "Não",
        "UtilSPBaixarEst": False,
    })
    out.append("")

    # --- companies
    store_cnpj = cnpj("458230170001")
    branch_cnpj = cnpj("458230170002")
    out.append("-- Companies. The branch is stored first on purpose: the document takes the")
    out.append("-- company whose PADRAO is 'S', which is not the first row.")
    common_company = {
        "UF": "SP", "CodUF": 35, "SerieNFe": "1", "AmbienteNFe": "HOMOLOGAÇÃO", "VersaoNFe": "4.00",
        "AliquotaPIS": 1.65, "AliquotaCOFINS": 7.6, "RegimeTributario": "REGIME NORMAL",
        "TipoEmpresa": "COMÉRCIO", "TipoDANFE": "RETRATO", "SelecionarCFOP": "Não",
        "QtdeCaracCodProduto": 30, "QtdeCasasDecVlUnit": 2, "QtdeCasasDecQtde": 2,
        "TributarDifalSimples": False, "AutorizaCont": False, "Timeout": 30, "Tentativas": 3,
        "IntervaloTentativas": 1000,
    }
    insert(out, "CadEmpresas", {
        "CodEmpresa": 2, "Padrao": "N", "RazaoSocial": "ORVALHO COMÉRCIO DE MATERIAIS DE CONSTRUÇÃO LTDA",
        "NomeFantasia": "ORVALHO MATERIAIS - GUARULHOS", "CNPJ": branch_cnpj, "InscEstadual": ie_sp("33658214", "11"),
        "CNAE": "4744-0/99", "Municipio": "GUARULHOS", "CodMunicipio": 3518800,
        "Endereco": "AVENIDA TIRADENTES", "Numero": "1480", "Bairro": "CENTRO", "CEP": "07090000",
        "DDD": "11", "Fone": "24085511", **common_company,
    })
    insert(out, "CadEmpresas", {
        "CodEmpresa": 1, "Padrao": "S", "RazaoSocial": "ORVALHO COMÉRCIO DE MATERIAIS DE CONSTRUÇÃO LTDA",
        "NomeFantasia": "ORVALHO MATERIAIS", "CNPJ": store_cnpj, "InscEstadual": ie_sp("14725836", "11"),
        "InscMunicipal": "4.567.890-1", "CNAE": "4744-0/99", "Municipio": "SÃO PAULO", "CodMunicipio": 3550308,
        "Endereco": "RUA TUIUTI", "Numero": "2250", "Bairro": "TATUAPÉ", "CEP": "03307005",
        "DDD": "11", "Fone": "20947700", "DDD1": "11", "Fone1": "974561230", **common_company,
    })
    out.append("")

    out.append("-- Salespeople who can log in at the counter (demo logins only).")
    insert(out, "Permissoes", {"Usuario": "JOAO", "Senha": "1234", "Administrador": "Não"})
    insert(out, "Permissoes", {"Usuario": "MARIA", "Senha": "4321", "Administrador": "Sim"})
    out.append("")

    # --- clients
    clients = [
        # name, fantasia, doc, tipo, ie, indicator, uf, cep, address, number, compl, bairro, city, ibge, ddd, fone
        ("JOSÉ DA SILVA SANTOS", None, cpf("529982247"), "F", None, "9-NÃO CONTRIBUINTE", "SP", "03064000",
         "RUA CELSO GARCIA", "1520", "CASA 2", "BELENZINHO", "SÃO PAULO", 3550308, "11", "987452361"),
        ("MARIA APARECIDA DE SOUZA", None, cpf("153509460"), "F", None, "9-NÃO CONTRIBUINTE", "SP", "03310000",
         "RUA EMÍLIA MARENGO", "318", "APTO 54", "VILA REGENTE FEIJÓ", "SÃO PAULO", 3550308, "11", "26745512"),
        ("ANTÔNIO CARLOS PEREIRA", "TONINHO REFORMAS", cpf("276836120"), "F", None, "9-NÃO CONTRIBUINTE", "SP",
         "09715030", "AVENIDA PEREIRA BARRETO", "77", None, "BAETA NEVES", "SÃO BERNARDO DO CAMPO", 3548708,
         "11", "991235478"),
        ("SILVANA GONÇALVES RIBEIRO", None, cpf("384105570"), "F", None, "9-NÃO CONTRIBUINTE", "SP", "07023000",
         "RUA DOM PEDRO II", "905", "FUNDOS", "VILA FÁTIMA", "GUARULHOS", 3518800, "11", "24561289"),
        ("SÍLVIO AUGUSTO LOPES", None, cpf("713260484"), "F", None, "9-NÃO CONTRIBUINTE", "MG", "30130110",
         "RUA DOS GOITACAZES", "1222", None, "CENTRO", "BELO HORIZONTE", 3106200, "31", "988742210"),
        ("ANA LÚCIA FERREIRA", None, cpf("098765432"), "F", None, "9-NÃO CONTRIBUINTE", "SP", "13015100",
         "RUA CONCEIÇÃO", "456", None, "CAMBUÍ", "CAMPINAS", 3509502, "19", "32541987"),
        ("CONSTRUTORA ALVORADA LTDA", "ALVORADA CONSTRUÇÕES", cnpj("112223330001"), "J", ie_sp("11004249", "11"),
         "1-CONTRIBUINTE DE ICMS", "SP", "01311000", "AVENIDA PAULISTA", "1842", "CONJ 155", "BELA VISTA",
         "SÃO PAULO", 3550308, "11", "31456600"),
        ("ELÉTRICA SÃO JORGE COMÉRCIO LTDA ME", "ELÉTRICA SÃO JORGE", cnpj("274839560001"), "J",
         ie_sp("51234768", "24"), "1-CONTRIBUINTE DE ICMS", "SP", "09040000", "RUA DAS FIGUEIRAS", "2014", None,
         "CAMPESTRE", "SANTO ANDRÉ", 3547809, "11", "44378200"),
        ("HIDRÁULICA PARAÍSO EIRELI", "PARAÍSO HIDRÁULICA", cnpj("080951230001"), "J", ie_sp("63217450", "10"),
         "1-CONTRIBUINTE DE ICMS", "SP", "04001000", "RUA TUTÓIA", "300", "LOJA 1", "PARAÍSO", "SÃO PAULO",
         3550308, "11", "38875410"),
        ("CONDOMÍNIO EDIFÍCIO JACARANDÁ", "RESIDENCIAL JACARANDÁ", cnpj("351478260001"), "J", "ISENTO",
         "2-CONTRIBUINTE ISENTO", "SP", "05424020", "RUA JOÃO MOURA", "1101", None, "PINHEIROS", "SÃO PAULO",
         3550308, "11", "30814477"),
        ("MADEIREIRA E SERRARIA ITAÚNA LTDA", "SERRARIA ITAÚNA", cnpj("196325870001"), "J", ie_mg("33800012301"),
         "1-CONTRIBUINTE DE ICMS", "MG", "35680000", "AVENIDA JUNDIAÍ", "88", "GALPÃO 3", "CERQUILHO", "ITAÚNA",
         3133808, "37", "32414900"),
        ("PINTURAS E REFORMAS IPIRANGA LTDA", "BRASIL CORES PINTURAS", cnpj("412589630001"), "J",
         ie_sp("74125896", "30"), "1-CONTRIBUINTE DE ICMS", "SP", "04262000", "RUA SILVA BUENO", "2450", None,
         "IPIRANGA", "SÃO PAULO", 3550308, "11", "20631188"),
        ("FERRETERÍA EL PUENTE S.A.", "EL PUENTE", None, "J", None, "9-NÃO CONTRIBUINTE", "EX", None,
         "AVENIDA SAN BLAS", "1200", None, "CENTRO", "CIUDAD DEL ESTE", 9999999, None, None),
    ]
    out.append("-- Clients: CPF and CNPJ with their separators, as the registration screen")
    out.append("-- stores them; the last one is abroad (UF 'EX') and has no document number.")
    for n, c in enumerate(clients, start=1):
        (name, fantasia, doc, tipo, ie, ind, uf, cep, addr, num, compl, bairro, city, ibge, ddd, fone) = c
        insert(out, "CadClientes", {
            "CodCliente": n, "Nome": name, "Fantasia": fantasia, "InscSuframa": None, "CPF_CNPJ": doc,
            "Tipo": tipo, "InscEstadual": ie, "IndInscEstadual": ind, "InscMunicipal": None,
            "UF_NF": uf, "CEP_NF": cep, "Endereco_NF": addr, "Numero_NF": num, "Complemento_NF": compl,
            "Bairro_NF": bairro, "Cidade_NF": city, "CodMunicipio_NF": ibge, "DDD1_NF": ddd, "Fone1_NF": fone,
            "AliquotaICMS": 18.0 if tipo == "J" and uf == "SP" else 0.0, "CodTransportadora": 0,
            "DiaFaturamento": "TODOS OS DIAS", "ObrigatorioCalcularST": "N", "CadastroDDA": "N",
            "DesonerarICMS": "N", "RefereFornec": False,
        })
    out.append("")
    out.append("-- Status and registration date of every client.")
    for n, c in enumerate(clients, start=1):
        insert(out, "CadClientesStatus", {"CodCliente": n, "Status": "INATIVO" if n == 6 else "ATIVO"})
        insert(out, "CadClientesDtCad", {"CodCliente": n, "DtCadastro": Date(f"2023-{(n % 12) + 1:02d}-{(n * 3) % 27 + 1:02d}")})
    out.append("")
    out.append("-- Billing and delivery addresses of the construction company.")
    insert(out, "CadClientesCob", {
        "CodCliente": 7, "UF": "SP", "CEP": "01311000", "Endereco": "AVENIDA PAULISTA", "Numero": "1842",
        "Complemento": "CONJ 155 - FINANCEIRO", "Bairro": "BELA VISTA", "Cidade": "SÃO PAULO",
        "DDD1": "11", "Fone1": "31456611"})
    insert(out, "CadClientesEnt", {
        "CodCliente": 7, "CPF_CNPJ": cnpj("112223330002"), "InscEstadual": None,
        "Nome": "CONSTRUTORA ALVORADA LTDA - OBRA MOOCA", "UF": "SP", "CEP": "03122000",
        "Endereco": "RUA DA MOOCA", "Numero": "3300", "Complemento": "CANTEIRO DE OBRAS", "Bairro": "MOOCA",
        "Cidade": "SÃO PAULO", "CodMunicipio": 3550308, "DDD1": "11", "Fone1": "996541230"})
    out.append("")

    # --- documents
    sittrib_cfop = {code: cfop for code, cfop, _ in SITTRIB}
    fiscal_cst = {}
    for p in products:
        key = (p["group"], p["code"])
        if key not in no_fiscal:
            fiscal_cst[key] = ORPHAN_SITTRIB if key in orphan_cst else p["cst"]

    def doc_item(desc, qty):
        p = product(desc)
        key = (p["group"], p["code"])
        cst = fiscal_cst.get(key, "")
        return p, key, qty, cst, sittrib_cfop.get(cst, "")

    def controlled(key):
        return key not in no_comp and key not in no_control

    documents = [
        # number, situacao, client, date, items
        (500, "PD", 7, "2025-03-10", [
            ("CIMENTO PORTLAND CP II-E-32 SACO 50KG", 40.0), ("AREIA MÉDIA LAVADA SACO 20KG", 60.0),
            ("VERGALHÃO CA-50 3/8 (10,0MM) BARRA 12M", 25.0), ("ARAME RECOZIDO Nº 18", 5.0)]),
        (501, "OS", 1, "2025-03-11", [
            ("TINTA ACRÍLICA FOSCA PALHA 18L", 2.0), ("ROLO DE LÃ 23CM COM CABO", 1.0),
            ("FITA CREPE 48MM X 50M", 3.0)]),
        (502, "VL", 3, "2025-03-12", [
            ("FIO FLEXÍVEL 750V 2,5MM² PRETO", 50.0), ("DISJUNTOR MONOPOLAR DIN CURVA C 20A", 2.0)]),
        (503, "PNF", 8, "2025-03-12", [
            ("LÂMPADA LED BULBO 9W BRANCA FRIA 6500K E27 BIVOLT", 20.0),
            ("LUMINÁRIA PLAFON LED SOBREPOR 18W QUADRADA", 6.0), ("FITA ISOLANTE 19MM X 20M PRETA", 10.0)]),
        (504, "NF", 9, "2025-02-27", [
            ("REGISTRO DE GAVETA 3/4 BRUTO", 4.0), ("TUBO PVC SOLDÁVEL 25MM BARRA 6M", 10.0)]),
    ]
    client_name = {n: c[0] for n, c in enumerate(clients, start=1)}
    out.append("-- Documents to rescue: order 500, quote 501, open voucher 502, invoice")
    out.append("-- pre-sale 503; 504 is an invoice already issued (SITUACAO 'NF'), which")
    out.append("-- the rescue does not accept.")
    movement = 0
    for number, situacao, client, date, items in documents:
        lines = [doc_item(d, q_) for d, q_ in items]
        total = round2(sum(round2(qty * p["price"]) for p, _, qty, _, _ in lines))
        out.append("")
        insert(out, "Vendas", {
            "NumeroVenda": number, "NumeroCli": client, "CodEmpresa": 1, "Nome": client_name[client],
            "DataEmissao": Date(date), "AliquotaISS": 0.0, "TotalServ": 0.0, "TotalGeral": total,
            "ValorFrete": 0.0, "ValorSeguro": 0.0, "Situacao": situacao, "Status": 1 if situacao == "PNF" else 0,
            "TipoNF": "S", "NumeroNF": 4312 if situacao == "NF" else None,
            "TotalDesc": 0.0, "TotalProd": total,
        })
        for lanc, (p, key, qty, cst, cfop) in enumerate(lines, start=1):
            insert(out, "VendasItens", {
                "NumeroVenda": number, "NumeroLanc": lanc, "Emissao": Date(date), "CodGrupo": p["group"],
                "CodProduto": p["code"], "Descricao": p["desc"], "SitTributaria": cst, "ClasFiscal": p["ncm"],
                "Unidade": p["unit"], "Quantidade": qty, "ValorUnitItem": p["price"],
                "ValorTotalItem": round2(qty * p["price"]), "ValorICMS": 0.0, "CFOP": cfop, "CEST": None,
                "CodBarras": None,
            })
            mark = "N" if situacao == "OS" or not controlled(key) else "B"
            insert(out, "VendasItensComp", {
                "NumeroVenda": number, "NumeroLanc": lanc, "CodGrupo": p["group"], "CodProduto": p["code"],
                "BaixarEstoque": mark})
            if situacao == "VL":
                insert(out, "VendasItensPreVendasVale", {
                    "NumeroVenda": number, "NumeroLanc": lanc, "Emissao": Date(date), "Imprimir": "S"})
            movement += 1
            insert(out, "MovEstoque", {
                "CodMovimento": movement, "CodGrupo": p["group"], "CodProduto": p["code"],
                "Descricao": p["desc"][:54], "Tipo": "S", "Observacao": "SAÍDA PRÉ-VENDAS"})
            insert(out, "MovEstoqueItens", {
                "CodMovimento": movement, "NumeroVenda": number, "DataMov": Date(date), "QtdeMov": qty,
                "QtdeAtual": p["stock"], "ValorUnitItem": p["price"], "ValorTotalItem": round2(qty * p["price"])})
        # the other tables of a document, so that replacing one has rows to delete
        insert(out, "VendasComp", {"NumeroVenda": number, "Vendedor": "JOAO", "CondPagto": "30/60 DIAS"})
        insert(out, "VendasObs", {"NumeroVenda": number,
                                  "Observacao": "Entregar no período da manhã. Conferir material na descarga."})
        insert(out, "VendasHistorico", {"NumeroVenda": number, "DataHora": Stamp(f"{date} 10:15:00"),
                                        "Historico": "DOCUMENTO INCLUÍDO PELA PRÉ-VENDA"})
        if situacao in ("PD", "PNF", "NF"):
            insert(out, "VendasFaturaFormaPagto", {"NumeroVenda": number, "FormaPagto": "BOLETO BANCÁRIO",
                                                   "Valor": total})
            insert(out, "VendasTransp", {"NumeroVenda": number, "CodTransportadora": 0, "ModalidadeFrete": 9})
            insert(out, "VendasCodFiscalOp", {"NumeroVenda": number, "CFOP": "5.405",
                                              "Descricao": "VENDA DE MERCADORIA ADQUIRIDA COM ST"})
            insert(out, "VendasDadosAdicionais", {"NumeroVenda": number,
                                                  "InfComplementar": "ICMS recolhido por substituição tributária."})
            insert(out, "VendasItensInfAdProd", {"NumeroVenda": number, "NumeroLanc": 1,
                                                 "InfAdProd": "LOTE 2025/03"})
            insert(out, "VendasItensStRetAntCompra", {"NumeroVenda": number, "NumeroLanc": 1,
                                                      "ValorICMSRetAnt": 0.0})

    out.append("")
    out.append("-- The pre-sale that produced quote 501.")
    p_items = [doc_item(d, q_) for d, q_ in documents[1][4]]
    total = round2(sum(round2(qty * p["price"]) for p, _, qty, _, _ in p_items))
    insert(out, "PreVendas", {
        "NumeroVenda": 1001, "DataEmissao": Date("2025-03-11"), "HoraEmissao": Time("09:42:17"),
        "TotalICMS": 0.0, "TotalDesc": 0.0, "TotalProd": 0.0, "TotalGeral": total, "Vendedor": "JOAO",
        "TipoOP": "OR", "NumeroVendaMIRO": 501})
    for lanc, (p, key, qty, cst, cfop) in enumerate(p_items, start=1):
        insert(out, "PreVendasItens", {
            "NumeroVenda": 1001, "NumeroLanc": lanc, "CodGrupo": p["group"], "CodProduto": p["code"],
            "CodBarras": None, "Descricao": p["desc"], "Unidade": p["unit"], "SitTrib": cst, "CFOP": cfop,
            "NCM": p["ncm"], "CEST": None, "Quantidade": qty, "ValorUnitItem": p["price"],
            "ValorTotalItem": round2(qty * p["price"]), "ValorICMS": 0.0})
    insert(out, "PreVendasCli", {"NumeroVenda": 1001, "CodCliente": 1, "DTHEmissao": Stamp("2025-03-11 09:42:17")})

    out.append("")
    out.append("-- Rows above carry their numbers; move the generators past them so the")
    out.append("-- next number the database gives follows on.")
    out.append("SET GENERATOR gen_prevendas_id TO 1001;")
    out.append(f"SET GENERATOR gen_vendas_id TO {documents[-1][0]};")
    out.append(f"SET GENERATOR gen_movestoque_id TO {movement};")
    out.append(f"SET GENERATOR gen_cadclientes_id TO {len(clients)};")

    with open(os.path.join(HERE, "backoffice-demo.sql"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")

    pdv = [
        "-- Demo data of the stand-in PDV database: the tax situations and the CFOP",
        "-- that item entry copies into an item. Written by gen-demo.py. CODSITTRIB",
        f"-- '{ORPHAN_SITTRIB}', used by a few products in the back office, has no row here.",
    ]
    for code, cfop, desc in SITTRIB:
        insert(pdv, "CadSitTrib", {"CodSitTrib": code, "CFOP": cfop, "Descricao": desc})
    with open(os.path.join(HERE, "pdv-demo.sql"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(pdv) + "\n")

    shown = [p for p in products if p["group"] not in ("FORA-LINHA", ORPHAN_GROUP)]
    print(f"{len(products)} products ({len(shown)} in the price table), {len(clients)} clients, "
          f"{len(no_control)} without stock control, {len(no_comp)} without complement, "
          f"{len(no_fiscal)} without fiscal row, {len(orphan_cst)} with CODSITTRIB {ORPHAN_SITTRIB}")


if __name__ == "__main__":
    main()
