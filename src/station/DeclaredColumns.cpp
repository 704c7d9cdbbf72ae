/*
 * Maps a dataset's name to the fixed list of its column names through a chain of exact
 * comparisons. The twenty names differ, so at most one branch matches and the order of the
 * branches does not affect the result. Each call builds its list anew and shares no state. Related
 * datasets repeat their key columns: CODGRUPO with CODPRODUTO in the product ones, CODCLIENTE in
 * the customer ones, NUMEROVENDA in the pre-sales and sales, so renaming such a column means
 * following it through several branches.
 */
#include "station/DeclaredColumns.h"

// The record format of each back-office table as the station knows it.
QStringList declaredColumns(const QString& dataset)
{
    // The comparison minds case: "ZQYCADPRODUTOS" would fall through to the empty list, whereas
    // ColumnWidths::of ignores case. That function also takes the table's name without the prefix,
    // "CADPRODUTOS", and knows three of these columns: CODGRUPO 16, CODPRODUTO 30 and DESCRICAO
    // 120 characters. IDPK stands last but one here, so its place in a list cannot be relied on.
    if (dataset == QLatin1String("ZQyCadProdutos"))
        return { QStringLiteral("CODGRUPO"), QStringLiteral("CODPRODUTO"), QStringLiteral("DESCRICAO"),
            QStringLiteral("UNIDADE"), QStringLiteral("QTDEATUAL"), QStringLiteral("PRECOATACADO"),
            QStringLiteral("IDPRODUTO"), QStringLiteral("CODBARRAS"), QStringLiteral("QTDEMINIMA"),
            QStringLiteral("VALORBRUTOUNIT"), QStringLiteral("PRECOVAREJO"), QStringLiteral("PRECOCOMPRA"),
            QStringLiteral("TIPOPROD"), QStringLiteral("CODESPECIAL"), QStringLiteral("IDPK"),
            QStringLiteral("EXIGECONVERSAO") };
    // Apart from CODGRUPO, CODPRODUTO and IDPK, no name here also occurs in ZQyCadProdutos. The
    // names count letter for letter, ALIQUOTAOACRESREAJ included: a search of the list under
    // another spelling finds nothing.
    if (dataset == QLatin1String("ZQyCadProdutosComp"))
        return { QStringLiteral("CODGRUPO"), QStringLiteral("CODPRODUTO"), QStringLiteral("BAIXAR"),
            QStringLiteral("ALIQUOTADESCREAJ"), QStringLiteral("ALIQUOTAIPIREAJ"),
            QStringLiteral("ALIQUOTAOACRESREAJ"), QStringLiteral("MARKUPATACADO"),
            QStringLiteral("MARKUPVAREJO"), QStringLiteral("LOCALIZACAO"), QStringLiteral("LIMITEDESC"),
            QStringLiteral("LIMITEDESCPERMITIR"), QStringLiteral("LEMBRETEVENDAS"), QStringLiteral("IDPK") };
    // The endings VENDA and COMP tell apart rates that otherwise share a name: ALIQUOTAIPI,
    // ALIQUOTAICMS and ALIQUOTAIVA each come with both. ALIQUOTAICMSREDVENDA has no COMP twin, and
    // VALORICMSRETANTCOMP and ALIQUOTAICMSFCPRETANTCOMP have no VENDA twin, so one ending cannot
    // simply be swapped for the other.
    if (dataset == QLatin1String("ZQyCadProdutosFiscal"))
        return { QStringLiteral("CODGRUPO"), QStringLiteral("CODPRODUTO"), QStringLiteral("CODSITTRIB"),
            QStringLiteral("NCM"), QStringLiteral("MODBC_NFE"), QStringLiteral("MODBCST_NFE"),
            QStringLiteral("ALIQUOTAIPIVENDA"), QStringLiteral("ALIQUOTAICMSVENDA"),
            QStringLiteral("ALIQUOTAIVAVENDA"), QStringLiteral("ALIQUOTAICMSREDVENDA"),
            QStringLiteral("ALIQUOTAICMSCOMP"), QStringLiteral("ALIQUOTAIPICOMP"),
            QStringLiteral("ALIQUOTAIVACOMP"), QStringLiteral("VALORICMSRETANTCOMP"),
            QStringLiteral("ALIQUOTAICMSFCPRETANTCOMP"), QStringLiteral("AQUISICAO"),
            QStringLiteral("IND_PROP"), QStringLiteral("IDPK") };
    // IDPK stands inside this list, with nine more columns after it, from FAZERCALCMETROS to
    // UTILSPBAIXAREST. The decimal-place settings QTDECASASDECQTDE, QTDECASASDECVLUNIT and
    // QTDECASASDECVLTOT come twice, ending in _PDOS and in _PDCOMP, so the ending must be part of
    // any lookup. ROTULOCONSIDFINAIS and DETIMPCONSIDFINAIS run in pairs numbered 1 to 4; a change
    // to one number concerns both names.
    if (dataset == QLatin1String("ZTbCustomizacao"))
        return { QStringLiteral("PERMESTNEGATIVO"), QStringLiteral("CORFUNDOGRIDCC"),
            QStringLiteral("ALTERARCOR"), QStringLiteral("CAMPOCODPRODVENDA"),
            QStringLiteral("CAMPOCODGRUPOTABPRECO"), QStringLiteral("DIGITARCODPRODVENDA"),
            QStringLiteral("AUTOPREENCHECODPRODUTO"), QStringLiteral("POSSUIVALERESGATA"),
            QStringLiteral("RESGATECARREGAS"), QStringLiteral("USARIVAATACADO"),
            QStringLiteral("USARIVAVAREJO"), QStringLiteral("IMPRIMIROSGRAVAR"),
            QStringLiteral("USARDECIMALIPI"), QStringLiteral("SALVARHOST"), QStringLiteral("USUARIOHOST"),
            QStringLiteral("SENHAHOST"), QStringLiteral("HOST"), QStringLiteral("DIRETORIOHOST"),
            QStringLiteral("MAQUINARESPBACKUP"), QStringLiteral("FREQUENCIABACKUP"),
            QStringLiteral("HORABACKUP"), QStringLiteral("METODOBACKUP"), QStringLiteral("VENDASIMPCOL_1"),
            QStringLiteral("EXIBIRMODULOS"), QStringLiteral("CTRLESTOQUEPAQTDE"),
            QStringLiteral("EXIBIRTOTRECEITAS"), QStringLiteral("EXIBIRLISTACERTIFICADOS"),
            QStringLiteral("FORMATOIMP"), QStringLiteral("GUARDARXML"), QStringLiteral("EXIBIRPRECOS"),
            QStringLiteral("VENCTOBOLETOS"), QStringLiteral("VENCTOFATURAS"),
            QStringLiteral("EXIBIRPRECOSTABPRECO"), QStringLiteral("OCULTARPRECOS"),
            QStringLiteral("EXIBIRVENDEDOR"), QStringLiteral("CALCREDUCAOICMS"),
            QStringLiteral("CALCULARMARKUP"), QStringLiteral("EXIBIRTOTTODASNFS"),
            QStringLiteral("AJUSTARNUMNFAUTO"), QStringLiteral("ALIQICMSORIGFCPDEST"),
            QStringLiteral("EXIBIRFONETRANSPDA"), QStringLiteral("CONTADORINDEPPEDOS"),
            QStringLiteral("REPETEITEMREUTILITEM"), QStringLiteral("QTDECASASDECQTDE_PDOS"),
            QStringLiteral("QTDECASASDECVLUNIT_PDOS"), QStringLiteral("QTDECASASDECVLTOT_PDOS"),
            QStringLiteral("TITULOORCAMENTO"), QStringLiteral("TITULOPEDIDO"), QStringLiteral("TITULOVALE"),
            QStringLiteral("GERARNFAPOSPEDIDO"), QStringLiteral("COLORIZACAOPEDIDO"),
            QStringLiteral("ALTERARDTEMISSAO"), QStringLiteral("PREENCHERDTSAIDA"),
            QStringLiteral("EXIGIRVALIDACAOEXCLUIRGRUPO"), QStringLiteral("IMPVALESFORMCUPOM"),
            QStringLiteral("INDPRESENCACOMP"), QStringLiteral("INDINTERMEDIADOR"),
            QStringLiteral("INDFORMAPAGTO"), QStringLiteral("UTILCODPRODFORNECIMPPED"),
            QStringLiteral("EXIBEBLOQUEIACODBARRAS"), QStringLiteral("FORMATOLEIAUTEPDOSVL"),
            QStringLiteral("DADOSBANCARIOSPEDDETIMP"), QStringLiteral("ROTULOCONSIDFINAIS1"),
            QStringLiteral("DETIMPCONSIDFINAIS1"), QStringLiteral("ROTULOCONSIDFINAIS2"),
            QStringLiteral("DETIMPCONSIDFINAIS2"), QStringLiteral("ROTULOCONSIDFINAIS3"),
            QStringLiteral("DETIMPCONSIDFINAIS3"), QStringLiteral("ROTULOCONSIDFINAIS4"),
            QStringLiteral("DETIMPCONSIDFINAIS4"), QStringLiteral("DETIMPCORDETITENS"),
            QStringLiteral("DETIMPCORLETRASITENS"), QStringLiteral("QTDECASASDECQTDE_PDCOMP"),
            QStringLiteral("QTDECASASDECVLUNIT_PDCOMP"), QStringLiteral("QTDECASASDECVLTOT_PDCOMP"),
            QStringLiteral("EXIBIRINFADPRODPDOSVL"), QStringLiteral("IDPK"),
            QStringLiteral("FAZERCALCMETROS"), QStringLiteral("INTEGRARMODULOSACESSRAPIDO"),
            QStringLiteral("CADPRODCASASDECQTDE"), QStringLiteral("MONITORARCONEXAO"),
            QStringLiteral("INTERVALOMONITORAR"), QStringLiteral("CTRLCLIENTESVENDEDOR"),
            QStringLiteral("ATIVARHUBPAGAMENTO"), QStringLiteral("INILANCSIMPLES"),
            QStringLiteral("UTILSPBAIXAREST") };
    // Several names differ only in their ending: ALIQUOTAPIS and ALIQUOTACOFINS each stand bare
    // and with ENT, NFSE and ISSQN, four separate columns apiece. QTDECASASDECVLUNIT and
    // QTDECASASDECQTDE carry no ending here, unlike their namesakes in ZTbCustomizacao, so the two
    // datasets do not clash on them. The telephones are DDD with FONE and DDD1 with FONE1, where
    // the customer datasets number theirs 1 and 2. CODEMPRESA also occurs in ZQyVendas.
    if (dataset == QLatin1String("ZTbCadEmpresas"))
        return { QStringLiteral("CODEMPRESA"), QStringLiteral("PADRAO"), QStringLiteral("RAZAOSOCIAL"),
            QStringLiteral("NOMEFANTASIA"), QStringLiteral("CNPJ"), QStringLiteral("INSCESTADUAL"),
            QStringLiteral("INSCMUNICIPAL"), QStringLiteral("CNAE"), QStringLiteral("UF"),
            QStringLiteral("CODUF"), QStringLiteral("MUNICIPIO"), QStringLiteral("CODMUNICIPIO"),
            QStringLiteral("ENDERECO"), QStringLiteral("NUMERO"), QStringLiteral("COMPLEMENTO"),
            QStringLiteral("BAIRRO"), QStringLiteral("CEP"), QStringLiteral("DDD"), QStringLiteral("FONE"),
            QStringLiteral("DDD1"), QStringLiteral("FONE1"), QStringLiteral("CAMINHOLOGODANFE"),
            QStringLiteral("CAMINHOLOGOORCPED"), QStringLiteral("SERIENFE"), QStringLiteral("AMBIENTENFE"),
            QStringLiteral("VERSAONFE"), QStringLiteral("ALIQUOTAPIS"), QStringLiteral("ALIQUOTACOFINS"),
            QStringLiteral("ALIQUOTAPISENT"), QStringLiteral("ALIQUOTACOFINSENT"),
            QStringLiteral("ALIQUOTAIRPJ"), QStringLiteral("ALIQUOTACSLL"),
            QStringLiteral("REGIMETRIBUTARIO"), QStringLiteral("TIPOEMPRESA"),
            QStringLiteral("ALIQUOTACREDSN"), QStringLiteral("LISTASERVICOS"), QStringLiteral("CODTRIBISSQN"),
            QStringLiteral("TRIBUTARPISCOFINSST"), QStringLiteral("EXIBIRCSTIPI"),
            QStringLiteral("EXIBIRCSTPISCOFINS"), QStringLiteral("CSTPISCOFINS"), QStringLiteral("TIPODANFE"),
            QStringLiteral("EXPANDIRLOGOMARCA"), QStringLiteral("SELECIONARCFOP"),
            QStringLiteral("QTDECARACCODPRODUTO"), QStringLiteral("QTDECASASDECVLUNIT"),
            QStringLiteral("QTDECASASDECQTDE"), QStringLiteral("SERIERPS"), QStringLiteral("NUMERORPS"),
            QStringLiteral("AMBIENTENFSE"), QStringLiteral("ISSRETIDOTOMADOR"), QStringLiteral("CODSERVICO"),
            QStringLiteral("ALIQUOTACODSERVNFSE"), QStringLiteral("CALCULARDEDUCAO"),
            QStringLiteral("ALIQUOTAPISNFSE"), QStringLiteral("ALIQUOTACOFINSNFSE"),
            QStringLiteral("ALIQUOTAIRNFSE"), QStringLiteral("ALIQUOTACSLLNFSE"),
            QStringLiteral("ALIQUOTAINSSNFSE"), QStringLiteral("SOLUCAO"),
            QStringLiteral("REGIMEESPECIALTRIBUTACAO"), QStringLiteral("CODTRIBUTACAOMUN"),
            QStringLiteral("SENHAWSPREF"), QStringLiteral("USUARIOWSPREF"), QStringLiteral("CAMINHOLOGOPREF"),
            QStringLiteral("NOMEPREF"), QStringLiteral("CAMINHOSCHEMASPREF"),
            QStringLiteral("AJUSTETIMEZONE"), QStringLiteral("TRIBUTARDIFALSIMPLES"),
            QStringLiteral("ALIQUOTAPISISSQN"), QStringLiteral("ALIQUOTACOFINSISSQN"),
            QStringLiteral("ALIQUOTAISS"), QStringLiteral("SEGURANCASSL"), QStringLiteral("SENHACERT"),
            QStringLiteral("NUMSERIECERT"), QStringLiteral("DATACERT"), QStringLiteral("CERTIFICADODIGITAL"),
            QStringLiteral("SEPARARMENSAL"), QStringLiteral("SALVARXML"),
            QStringLiteral("TMFDEMAISCAMPOSDANFE"), QStringLiteral("TMFENDERECODANFE"),
            QStringLiteral("TMFINFCOMPLEMENTARESDANFE"), QStringLiteral("TMFRAZAOSOCIALDANFE"),
            QStringLiteral("INTERVALOTENTATIVAS"), QStringLiteral("TENTATIVAS"), QStringLiteral("TIMEOUT"),
            QStringLiteral("AUTORIZACONT"), QStringLiteral("CPFCNPJCONT"),
            QStringLiteral("TRIBPISCOFINSSEMICMS"), QStringLiteral("ALTERARESCALAPADRAO"),
            QStringLiteral("ALTERARESCALAPADRAOCCE"), QStringLiteral("IDPK") };
    // ColumnWidths knows USUARIO and SENHA under "PERMISSOES", both 24 characters. ADMINISTRADOR
    // and IDPK have no width there and give 0.
    if (dataset == QLatin1String("ZQyPermissoes"))
        return { QStringLiteral("USUARIO"), QStringLiteral("SENHA"), QStringLiteral("ADMINISTRADOR"),
            QStringLiteral("IDPK") };
    // Address and telephone columns end in _NF here, while the same details in ZQyCadClientesCob
    // and ZQyCadClientesEnt have no ending; code that handles all three must add or drop it.
    // ColumnWidths covers 23 of these 34 names. CODCLIENTE, TIPO, CODMUNICIPIO_NF and the eight
    // from ALIQUOTAICMS on give 0 there, so only a field's own limit bounds them.
    if (dataset == QLatin1String("ZQyCadClientes"))
        return { QStringLiteral("CODCLIENTE"), QStringLiteral("NOME"), QStringLiteral("FANTASIA"),
            QStringLiteral("INSCSUFRAMA"), QStringLiteral("CPF_CNPJ"), QStringLiteral("TIPO"),
            QStringLiteral("INSCESTADUAL"), QStringLiteral("INDINSCESTADUAL"),
            QStringLiteral("INSCMUNICIPAL"), QStringLiteral("UF_NF"), QStringLiteral("CEP_NF"),
            QStringLiteral("ENDERECO_NF"), QStringLiteral("NUMERO_NF"), QStringLiteral("COMPLEMENTO_NF"),
            QStringLiteral("BAIRRO_NF"), QStringLiteral("CIDADE_NF"), QStringLiteral("CODMUNICIPIO_NF"),
            QStringLiteral("DDD1_NF"), QStringLiteral("FONE1_NF"), QStringLiteral("RAMAL1_NF"),
            QStringLiteral("DDD2_NF"), QStringLiteral("FONE2_NF"), QStringLiteral("RAMAL2_NF"),
            QStringLiteral("DDDFAX_NF"), QStringLiteral("FAX_NF"), QStringLiteral("RAMALFAX_NF"),
            QStringLiteral("ALIQUOTAICMS"), QStringLiteral("CODTRANSPORTADORA"),
            QStringLiteral("DIAFATURAMENTO"), QStringLiteral("OBRIGATORIOCALCULARST"),
            QStringLiteral("CADASTRODDA"), QStringLiteral("DESONERARICMS"), QStringLiteral("REFEREFORNEC"),
            QStringLiteral("IDPK") };
    // Every column but CODCLIENTE and IDPK has a width in ColumnWidths. ENDERECO holds 54
    // characters here against 50 for ENDERECO_NF in CADCLIENTES, so an address that fits this
    // dataset can be too long for the other: one of 52 characters would be.
    if (dataset == QLatin1String("ZQyCadClientesCob"))
        return { QStringLiteral("CODCLIENTE"), QStringLiteral("UF"), QStringLiteral("CEP"),
            QStringLiteral("ENDERECO"), QStringLiteral("NUMERO"), QStringLiteral("COMPLEMENTO"),
            QStringLiteral("BAIRRO"), QStringLiteral("CIDADE"), QStringLiteral("DDD1"),
            QStringLiteral("FONE1"), QStringLiteral("RAMAL1"), QStringLiteral("DDD2"),
            QStringLiteral("FONE2"), QStringLiteral("RAMAL2"), QStringLiteral("DDDFAX"),
            QStringLiteral("FAX"), QStringLiteral("RAMALFAX"), QStringLiteral("IDPK") };
    // Holds all the names of ZQyCadClientesCob and four more: CPF_CNPJ, INSCESTADUAL, NOME and
    // CODMUNICIPIO. The first three have the same widths as in CADCLIENTES (18, 16 and 54), while
    // CODMUNICIPIO is unknown to ColumnWidths. An address column added to one of the two datasets
    // does not appear in the other by itself.
    if (dataset == QLatin1String("ZQyCadClientesEnt"))
        return { QStringLiteral("CODCLIENTE"), QStringLiteral("CPF_CNPJ"), QStringLiteral("INSCESTADUAL"),
            QStringLiteral("NOME"), QStringLiteral("UF"), QStringLiteral("CEP"), QStringLiteral("ENDERECO"),
            QStringLiteral("NUMERO"), QStringLiteral("COMPLEMENTO"), QStringLiteral("BAIRRO"),
            QStringLiteral("CIDADE"), QStringLiteral("CODMUNICIPIO"), QStringLiteral("DDD1"),
            QStringLiteral("FONE1"), QStringLiteral("RAMAL1"), QStringLiteral("DDD2"),
            QStringLiteral("FONE2"), QStringLiteral("RAMAL2"), QStringLiteral("DDDFAX"),
            QStringLiteral("FAX"), QStringLiteral("RAMALFAX"), QStringLiteral("IDPK") };
    // STATUS is 24 characters wide under "CADCLIENTESSTATUS". ZQyVendas has a STATUS too, so the
    // name alone does not tell which dataset is meant.
    if (dataset == QLatin1String("ZQyCadClientesStatus"))
        return { QStringLiteral("CODCLIENTE"), QStringLiteral("STATUS"), QStringLiteral("IDPK") };
    // No column here has an entry in ColumnWidths, so fieldLimit gives back the caller's own
    // limit.
    if (dataset == QLatin1String("ZQyCadClientesDtCad"))
        return { QStringLiteral("CODCLIENTE"), QStringLiteral("DTCADASTRO"), QStringLiteral("IDPK") };
    // There is no customer column here: CODCLIENTE is in ZQyPreVendasCli, under the same
    // NUMEROVENDA. DATAEMISSAO is the column that SlipRecords reads through preVendasDataEmissao,
    // and the time is apart from it in HORAEMISSAO.
    if (dataset == QLatin1String("ZQyPreVendas"))
        return { QStringLiteral("NUMEROVENDA"), QStringLiteral("DATAEMISSAO"), QStringLiteral("HORAEMISSAO"),
            QStringLiteral("TOTALICMS"), QStringLiteral("TOTALDESC"), QStringLiteral("TOTALPROD"),
            QStringLiteral("TOTALGERAL"), QStringLiteral("VENDEDOR"), QStringLiteral("TIPOOP"),
            QStringLiteral("NUMEROVENDAMIRO"), QStringLiteral("IDPK") };
    // NUMEROLANC stands beside NUMEROVENDA to tell the lines of one pre-sale apart. DESCRICAO is
    // 120 characters wide in ColumnWidths, as it is for CADPRODUTOS, so a product's description
    // fits here uncut. If either width changes, the other has to be looked at too.
    if (dataset == QLatin1String("ZQyPreVendasItens"))
        return { QStringLiteral("NUMEROVENDA"), QStringLiteral("NUMEROLANC"), QStringLiteral("CODGRUPO"),
            QStringLiteral("CODPRODUTO"), QStringLiteral("CODBARRAS"), QStringLiteral("DESCRICAO"),
            QStringLiteral("UNIDADE"), QStringLiteral("SITTRIB"), QStringLiteral("CFOP"),
            QStringLiteral("NCM"), QStringLiteral("CEST"), QStringLiteral("QUANTIDADE"),
            QStringLiteral("VALORUNITITEM"), QStringLiteral("VALORTOTALITEM"), QStringLiteral("VALORICMS"),
            QStringLiteral("DESCONTO"), QStringLiteral("ALIQUOTAICMS"), QStringLiteral("IDPK") };
    // The emission column is spelled DTHEMISSAO only here. ZQyPreVendas and ZQyVendas say
    // DATAEMISSAO, and ZQyVendasItens and ZQyVendasItensPreVendasVale say EMISSAO, so the name
    // cannot be carried over from one dataset to another.
    if (dataset == QLatin1String("ZQyPreVendasCli"))
        return { QStringLiteral("NUMEROVENDA"), QStringLiteral("CODCLIENTE"), QStringLiteral("DTHEMISSAO"),
            QStringLiteral("IDPK") };
    // Here the customer's column is NUMEROCLI, not CODCLIENTE; SlipRecords reads it and
    // DATAEMISSAO from this dataset. TOTALICMS, TOTALDESC, TOTALPROD and TOTALGERAL are named as
    // in ZQyPreVendas, but VENDEDOR, TIPOOP and HORAEMISSAO exist only there. The one time column
    // here is HORASAIDA, which goes with DATASAIDA.
    if (dataset == QLatin1String("ZQyVendas"))
        return { QStringLiteral("NUMEROVENDA"), QStringLiteral("NUMEROCLI"), QStringLiteral("CODEMPRESA"),
            QStringLiteral("NOME"), QStringLiteral("DATAEMISSAO"), QStringLiteral("ALIQUOTAISS"),
            QStringLiteral("TOTALSERV"), QStringLiteral("TOTALGERAL"), QStringLiteral("VALORFRETE"),
            QStringLiteral("VALORSEGURO"), QStringLiteral("SITUACAO"), QStringLiteral("STATUS"),
            QStringLiteral("TIPONF"), QStringLiteral("NUMEROPEDOS"), QStringLiteral("NUMERONF"),
            QStringLiteral("NUMERONFE"), QStringLiteral("NUMERONFSE"), QStringLiteral("NUMEROCTE"),
            QStringLiteral("DATASAIDA"), QStringLiteral("HORASAIDA"), QStringLiteral("BASECALCICMS"),
            QStringLiteral("TOTALICMS"), QStringLiteral("BASECALCICMSSB"), QStringLiteral("TOTALICMSSB"),
            QStringLiteral("TOTALIPI"), QStringLiteral("TOTALPIS"), QStringLiteral("TOTALCOFINS"),
            QStringLiteral("TOTALDESC"), QStringLiteral("TOTALPROD"), QStringLiteral("TOTALISS"),
            QStringLiteral("ALIQUOTAINSS"), QStringLiteral("TOTALINSS"), QStringLiteral("VALORODA"),
            QStringLiteral("TOTALPISST"), QStringLiteral("TOTALCOFINSST"), QStringLiteral("IDPK") };
    // Sixteen of the eighteen names in ZQyPreVendasItens occur here as well; SITTRIB and NCM do
    // not, and this list has SITTRIBUTARIA and CLASFISCAL. The order differs too: the fifth name
    // is CODPRODUTO here and CODBARRAS there, so values moved between the two must be matched by
    // name, not by position. ColumnWidths has no entry for "VENDASITENS", so DESCRICAO gives 0
    // under that table.
    if (dataset == QLatin1String("ZQyVendasItens"))
        return { QStringLiteral("NUMEROVENDA"), QStringLiteral("NUMEROLANC"), QStringLiteral("EMISSAO"),
            QStringLiteral("CODGRUPO"), QStringLiteral("CODPRODUTO"), QStringLiteral("DESCRICAO"),
            QStringLiteral("SITTRIBUTARIA"), QStringLiteral("CLASFISCAL"), QStringLiteral("UNIDADE"),
            QStringLiteral("QUANTIDADE"), QStringLiteral("VALORUNITITEM"), QStringLiteral("VALORTOTALITEM"),
            QStringLiteral("VALORICMS"), QStringLiteral("CFOP"), QStringLiteral("CEST"),
            QStringLiteral("CODBARRAS"), QStringLiteral("VALORICMSRET"), QStringLiteral("DESCONTO"),
            QStringLiteral("ALIQUOTAIPI"), QStringLiteral("ALIQUOTAICMS"), QStringLiteral("REDUCAOICMS"),
            QStringLiteral("VALORIPI"), QStringLiteral("VALORICMSRED"), QStringLiteral("BASEICMSRED"),
            QStringLiteral("VALORPIS"), QStringLiteral("VALORCOFINS"), QStringLiteral("VALORPISST"),
            QStringLiteral("VALORCOFINSST"), QStringLiteral("NUMEROOP"), QStringLiteral("IDPK") };
    // NUMEROVENDA, NUMEROLANC, CODGRUPO and CODPRODUTO repeat the columns of ZQyVendasItens, so a
    // line can be matched between the two. Similar names elsewhere are not the same: BAIXARESTOQUE
    // is BAIXAR in ZQyCadProdutosComp, and MODBC and MODBCST end in _NFE in ZQyCadProdutosFiscal.
    if (dataset == QLatin1String("ZQyVendasItensComp"))
        return { QStringLiteral("NUMEROVENDA"), QStringLiteral("NUMEROLANC"), QStringLiteral("CODGRUPO"),
            QStringLiteral("CODPRODUTO"), QStringLiteral("BAIXARESTOQUE"), QStringLiteral("PRAZOENTREGA"),
            QStringLiteral("MODBC"), QStringLiteral("MODBCST"), QStringLiteral("CSTIPI"),
            QStringLiteral("CSTPISCOFINS"), QStringLiteral("CENQIPI"), QStringLiteral("MARKUP"),
            QStringLiteral("IDPK") };
    // Carries no product columns: what a line sells has to be found through NUMEROVENDA and
    // NUMEROLANC, which ZQyVendasItens has too.
    if (dataset == QLatin1String("ZQyVendasItensPreVendasVale"))
        return { QStringLiteral("NUMEROVENDA"), QStringLiteral("NUMEROLANC"), QStringLiteral("EMISSAO"),
            QStringLiteral("IMPRIMIR"), QStringLiteral("IDPK") };
    // Names the product of a movement but holds no quantity or value; those are in
    // ZQyMovEstoqueItens under the same CODMOVIMENTO.
    if (dataset == QLatin1String("ZQyMovEstoque"))
        return { QStringLiteral("CODMOVIMENTO"), QStringLiteral("CODGRUPO"), QStringLiteral("CODPRODUTO"),
            QStringLiteral("DESCRICAO"), QStringLiteral("TIPO"), QStringLiteral("OBSERVACAO"),
            QStringLiteral("IDPK") };
    // The one list without IDPK; it has IDMOVESTOQUEITENS, so code that expects IDPK in every
    // dataset fails on this one. CODMOVIMENTO and OBSERVACAO also occur in ZQyMovEstoque, and a
    // query joining the two must qualify them. QTDEATUAL is a column of ZQyCadProdutos as well.
    if (dataset == QLatin1String("ZQyMovEstoqueItens"))
        return { QStringLiteral("CODMOVIMENTO"), QStringLiteral("NUMEROVENDA"), QStringLiteral("DATAMOV"),
            QStringLiteral("QTDEMOV"), QStringLiteral("QTDEATUAL"), QStringLiteral("VALORUNITITEM"),
            QStringLiteral("VALORTOTALITEM"), QStringLiteral("IDMOVESTOQUEITENS"),
            QStringLiteral("OBSERVACAO") };
    // An unknown name, or a known one in other case, gives an empty list and no error. No branch
    // above returns an empty list, so isEmpty() tells a caller that the dataset is not declared.
    return {};
}
