// The two fee editors: the material price fee grid (Frmzcjs) and the system fee rates (Frmfl).

#include "settings/fee_rate_editor.h"
#include "settings/material_fee_lines.h"
#include "settings/material_price_fees.h"
#include "settings/project_variables.h"
#include "store/database.h"
#include "tests/settings/settings_fixture.h"

using namespace Qt::StringLiterals;
using namespace telvanta;
using namespace telvanta::settings;

namespace telvanta::test {

// Uses SettingsFixture's helpers (open, set, saveset, proj, lib, doc, prompt) unchanged.
class Editors : public SettingsFixture
{
};

TEST_F(Editors, MaterialPriceFeesRoundTripAndRenameByTheirRate)
{
    auto model = open();
    set(*model, {u"K1=1"_s, u"K2=1"_s, u"T6=50"_s});
    // Saving and generating come first, so yfset has the material fee rows that the two UPDATEs
    // then change.
    ASSERT_TRUE(saveset(doc(), *model));
    ASSERT_TRUE(generateMaterialFees(doc(), model->values()));
    // Gives the self-bought cable transport line its own rate and a name with the rate in
    // brackets, and gives the 局领主材 one a name without a rate, so the round trip can show how each
    // name is treated.
    ASSERT_TRUE(proj().exec(u"UPDATE yfset SET 费率=2.5, 费用名称='光缆运杂费(类小计×2.5%)' "
                            "WHERE 材料类别='光缆' AND 来源='自购主材' AND subsort=3"_s));
    ASSERT_TRUE(proj().exec(u"UPDATE yfset SET 费用名称='光缆运杂费(按表)' "
                            "WHERE 材料类别='光缆' AND 来源='局领主材' AND subsort=3"_s));

    MaterialPriceFeeGrid grid = loadMaterialPriceFees(doc());
    EXPECT_EQ(grid[0].cls, u"光缆"_s);
    EXPECT_EQ(grid[0].distance, u"50"_s);
    // The grid shows the rate written by the UPDATE, not a generated one.
    EXPECT_EQ(grid[0].transport, u"2.5"_s);
    EXPECT_EQ(grid[1].insurance, u"0.1"_s); // a whole-source rate in every material row
    EXPECT_EQ(grid[6].insurance, u"0.4"_s); // the equipment row
    EXPECT_EQ(grid[6].storage, u"0.82"_s);

    grid[0].transport = u"3"_s;
    grid[0].distance = u"300"_s;
    grid[2].insurance = u"9"_s; // not the first row: the whole-source rate stays
    grid[0].storage = u"1.5"_s;
    // Both cable transport lines take the new rate 3. Only the name carrying the rate in brackets
    // is rewritten to ×3%; the (按表) name stays as it was.
    ASSERT_TRUE(confirmMaterialPriceFees(doc(), grid));
    EXPECT_EQ(
        rows(
            u"SELECT 费用名称, 费率 FROM yfset WHERE 材料类别='光缆' AND subsort=3 ORDER BY rowid"_s),
        (QList<QStringList>{{u"光缆运杂费(类小计×3%)"_s, u"3"_s}, {u"光缆运杂费(按表)"_s, u"3"_s}}));
    EXPECT_EQ(text(
                  u"SELECT 费率 FROM yfset WHERE 费用名称 LIKE '运输保险费%' AND 来源='自购主材'"_s),
              u"0.1"_s);
    // The first row's storage is a whole-source rate, so unlike the row-2 insurance edit it is
    // written: 1.5.
    EXPECT_EQ(
        text(u"SELECT 费率 FROM yfset WHERE 费用名称 LIKE '采购及保管费%' AND 来源='自购主材'"_s),
        u"1.5"_s);
    // The distance edited in the grid lands in the project variable T6.
    EXPECT_EQ(variable(u"T"_s, 6), u"300"_s);
    // The distance does not regenerate the transport lines.
    EXPECT_EQ(text(
                  u"SELECT count(*) FROM yfset WHERE 费用名称 LIKE '%运杂费%' AND 材料类别='光缆'"_s),
              u"2"_s);
}

TEST_F(Editors, SystemFeeRatesAreWrittenOnlyByTyping)
{
    // prompt records the messages the editor shows, so the test can check refusals.
    FeeRateEditor editor(lib(), prompt);
    editor.load();
    ASSERT_FALSE(editor.nodes().isEmpty());
    const QList<FeeRateNode> &nodes = editor.nodes();
    // Returns the index of the node with that key in the flat node list, or -1.
    const auto find = [&](const QString &key) {
        for (int i = 0; i < nodes.size(); ++i) {
            if (nodes.at(i).key == key)
                return i;
        }
        return -1;
    };
    const int root = find(u"i3"_s);
    const int child = find(u"i11"_s);
    ASSERT_GE(root, 0);
    ASSERT_GE(child, 0);
    // parent is an index into the same flat list.
    EXPECT_EQ(nodes.at(child).parent, root);

    ASSERT_TRUE(editor.select(u"i25"_s));
    EXPECT_EQ(editor.box(FeeRateEditor::Name), u"税金"_s);
    EXPECT_EQ(editor.box(FeeRateEditor::Rate), u"3.41"_s);
    // Typing a non-number into the rate is accepted, and 0 is stored in feilv.
    EXPECT_TRUE(editor.type(FeeRateEditor::Rate, u"abc"_s));
    EXPECT_EQ(lib().scalar(u"SELECT 费率 FROM feilv WHERE 编号='25'"_s).toDouble(), 0.0);
    // An empty name is refused with a message, and the library keeps the old name.
    EXPECT_FALSE(editor.type(FeeRateEditor::Name, u""_s));
    EXPECT_TRUE(prompt.saw(u"对不起！费率名称不能为空！"_s));
    EXPECT_EQ(lib().scalar(u"SELECT 费率名称 FROM feilv WHERE 编号='25'"_s).toString(), u"税金"_s);
    EXPECT_TRUE(editor.type(FeeRateEditor::Name, u"税金(新)"_s));
    // The editor's node list shows the new name as well as the library.
    EXPECT_EQ(nodes.at(find(u"i25"_s)).name, u"税金(新)"_s);

    // A change without a key press (selecting another node fills the boxes) writes nothing.
    editor.keyPress(FeeRateEditor::Formula);
    ASSERT_TRUE(editor.select(u"i14"_s));
    EXPECT_FALSE(editor.change(FeeRateEditor::Formula, u"别的公式"_s));
    EXPECT_EQ(lib().scalar(u"SELECT 依据和算法 FROM feilv WHERE 编号='14'"_s).toString(),
              u"技工总工日×48"_s);
}

} // namespace telvanta::test
