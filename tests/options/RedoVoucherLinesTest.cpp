// The redo of a voucher's pre-sale takes only that pre-sale's lines out of the voucher that
// other conclusions of the client share: what is left still lines up, and lines another
// conclusion wrote are never taken for the pre-sale's own.
#include "StationFixture.h"

#include "data/FbConnection.h"
#include "options/PreSaleRedo.h"

#include <gtest/gtest.h>

namespace {

class RedoVoucherLinesTest : public StationTest {
protected:
    // One "VL" conclusion for client 7 of `items` (product, quantity); its pre-sale.
    int voucherSale(const std::vector<std::pair<const char*, double>>& items)
    {
        for (const auto& [product, quantity] : items)
            f->add(QStringLiteral("CONSTRUCAO"), QString::fromLatin1(product), quantity);
        f->client = 7;
        f->conclude(VL);
        EXPECT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
        EXPECT_EQ(f->listCount(), 0);
        return f->session().NextPreSaleNumber;
    }
    bool redo(int preSale)
    {
        f->ui.confirmAnswers.push_back(true);
        return PreSaleRedo(*f->station).run(preSale, QStringLiteral("VL"));
    }
    // Quantity of the voucher's lines of a product.
    double inVoucher(int voucher, const char* product)
    {
        return bo()
            .scalar(QStringLiteral("SELECT coalesce(sum(Quantidade), 0) FROM VendasItens WHERE "
                                   "NumeroVenda = ? AND CodProduto = ?"),
                { voucher, QString::fromLatin1(product) })
            .toDouble();
    }
};

TEST_F(RedoVoucherLinesTest, TheComplementRowOfAProductStillInTheVoucherStaysOnOneOfItsLines)
{
    const int first = voucherSale({ { "60004", 2 } });
    const int voucher = f->session().NextSaleNumber;
    voucherSale({ { "60005", 1 }, { "60004", 1 } });

    ASSERT_TRUE(redo(first));
    f->list().deleteAll();
    EXPECT_DOUBLE_EQ(inVoucher(voucher, "60004"), 1);
    // One complement row for the product, at a line of the product.
    EXPECT_EQ(
        bo().count(QStringLiteral("SELECT count(*) FROM VendasItensComp c WHERE c.NumeroVenda = ? AND "
                                  "c.CodProduto = '60004' AND EXISTS (SELECT 1 FROM VendasItens i WHERE "
                                  "i.NumeroVenda = c.NumeroVenda AND i.NumeroLanc = c.NumeroLanc AND "
                                  "i.CodProduto = c.CodProduto)"),
            { voucher }),
        1);
    EXPECT_EQ(bo().rows(QStringLiteral("VendasItensComp"),
                  QStringLiteral("NumeroVenda = ? AND CodProduto = '60004'"), { voucher }),
        1);
}

TEST_F(RedoVoucherLinesTest, ARedoAfterTheVoucherWasReplacedIntoItselfLeavesTheNewLines)
{
    const int first = voucherSale({ { "60004", 2 } });
    const int voucher = f->session().NextSaleNumber;
    rescue(voucher);
    f->client = 7;
    f->conclude(VL); // the same items, into the same voucher
    ASSERT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
    ASSERT_EQ(f->session().NextSaleNumber, voucher);
    const double stock = bo().stock(QStringLiteral("CONSTRUCAO"), QStringLiteral("60004"));

    f->ui.messages.clear();
    redo(first);
    // Refused or redone, the lines the replacing conclusion wrote and their stock stay.
    EXPECT_DOUBLE_EQ(inVoucher(voucher, "60004"), 2);
    EXPECT_DOUBLE_EQ(bo().stock(QStringLiteral("CONSTRUCAO"), QStringLiteral("60004")), stock);
}

}
