#include "app/ui/command_table.h"

namespace telvanta::app {

using namespace Qt::StringLiterals;

const QList<CommandEntry> &commandEntries()
{
    static const QList<CommandEntry> entries{
        // popFile
        {u"miFnew"_s, u"新建项目"_s, u"新建工程"_s, QKeySequence::New, u"新建"_s,
         u"新建工程文件：由模板新建一个工程文件（建设项目），随即填写它的第一个单项工程的设置"_s},
        {u"miFopen"_s, u"打开"_s, u"打开文件"_s, {}, u"打开"_s, u"打开文件"_s},
        {u"miFopenfile"_s, u"打开项目"_s, {}, QKeySequence::Open, {}, {}},
        {u"miFgc"_s, u"打开共享工程..."_s, {}, {}, {}, {}},
        {u"miFSave"_s, u"保存"_s, {}, QKeySequence::Save, u"保存"_s, u"保存"_s},
        {u"miFSaveAs"_s, u"另存为..."_s, u"另存文件"_s, QKeySequence(u"Ctrl+Shift+S"_s), {}, {}},
        {u"miFclose"_s, u"关闭"_s, u"关闭工程文件"_s, QKeySequence(u"Ctrl+W"_s), {}, {}},
        {u"miFyy"_s, u"导入mdb、Excel数据文件"_s, u"引用文件"_s, {}, {}, {}},
        {u"miFex"_s, u"导入Morlen通信概预算..."_s, {}, {}, {}, {}},
        {u"miFsf"_s, u"导入Pardis通信概预算..."_s, {}, {}, {}, {}},
        {u"miFyygc"_s, u"引用其他工程数据到本工程"_s, {}, {}, {}, {}},
        {u"miFexcel"_s, u"导出EXCEL电子表格..."_s, {}, {}, {}, {}},
        {u"miFpdf"_s, u"导出PDF文档"_s, {}, {}, {}, {}},
        {u"file1"_s, u"1"_s, {}, {}, {}, {}},
        {u"file2"_s, u"2"_s, {}, {}, {}, {}},
        {u"file3"_s, u"3"_s, {}, {}, {}, {}},
        {u"file4"_s, u"4"_s, {}, {}, {}, {}},
        {u"file5"_s, u"5"_s, {}, {}, {}, {}},
        {u"miFExit"_s, u"退出系统(&E)"_s, u"Exit"_s, QKeySequence(u"Alt+F4"_s), {}, {}},
        // popEdit
        {u"miEopen"_s, u"打开(&O)"_s, u"打开"_s, {}, {}, {}},
        {u"miEbc"_s, u"保存为(&B)"_s, u"保存为"_s, {}, {}, {}},
        {u"miEundo"_s, u"撤消"_s, u"撤消单元格修改"_s, QKeySequence::Undo, u"撤消"_s, u"撤消单元格修改"_s},
        {u"miEredo"_s, u"重做"_s, u"重做单元格修改"_s, QKeySequence(u"Ctrl+Y"_s), u"重做"_s, u"重做单元格修改"_s},
        {u"miECut"_s, u"剪切"_s, u"剪切"_s, QKeySequence::Cut, u"剪切"_s, u"剪切"_s},
        {u"miECopy"_s, u"复制(&C)"_s, u"复制"_s, QKeySequence::Copy, u"复制"_s, u"复制"_s},
        {u"miEPaste"_s, u"粘贴(&P)"_s, u"粘贴"_s, QKeySequence::Paste, u"粘贴"_s, u"粘贴"_s},
        {u"miEmove1"_s, u"向上移动"_s, u"向上移动"_s, QKeySequence(u"Ctrl+Up"_s), u"向上移动"_s, u"向上移动"_s},
        {u"miEmove2"_s, u"向下移动"_s, u"向下移动"_s, QKeySequence(u"Ctrl+Down"_s), u"向下移动"_s, u"向下移动"_s},
        {u"miEsetbq"_s, u"设置定位书签"_s, {}, QKeySequence(u"Ctrl+F2"_s), {}, {}},
        {u"miEsetbq1"_s, u"上一个书签"_s, {}, QKeySequence(u"Shift+F2"_s), {}, {}},
        {u"miEsetbq2"_s, u"下一个书签"_s, {}, QKeySequence(u"F2"_s), {}, {}},
        {u"miEinsert"_s, u"插入"_s, u"插入"_s, QKeySequence(u"Ins"_s), u"插入子目"_s, u"插入"_s},
        {u"miEDelete"_s, u"删除(&D)"_s, u"删除"_s, QKeySequence::Delete, u"删除(&D)"_s, u"删除"_s},
        {u"miEzjs"_s, u"造价计算"_s, u"汇总计算"_s, QKeySequence(u"F9"_s), u"造价计算"_s, u"汇总计算"_s},
        {u"miEsort"_s, u"按章节排序"_s, {}, {}, u"排序"_s, u"对子目按章节排序"_s},
        {u"miEex"_s, u"标准Excel"_s, u"导出标准Excel格式"_s, {}, u"标准Excel"_s, u"导出标准Excel格式"_s},
        {u"miEbcjg"_s, u"保存价格信息到库"_s, {}, {}, {}, {}},
        {u"miEtycl"_s, u"统一设置材料来源"_s, {}, {}, {}, {}},
        {u"miEdjjs"_s, u"材料计算费率设置"_s, {}, {}, {}, {}},
        {u"miExj"_s, u"在线网上询价"_s, {}, {}, {}, {}},
        {u"miEdrjg"_s, u"选择价格表生成材料"_s, {}, {}, {}, {}},
        {u"miFname"_s, u"工程属性设置"_s, {}, {}, u"工程设置"_s, u"工程信息及取费设置"_s},
        {u"miEjg"_s, u"采用信息价"_s, u"材料单价采用材料信息价"_s, {}, u"采用信息价"_s, u"材料单价采用材料信息价"_s},
        {u"miEfw"_s, u"服务支持"_s, u"在线进行软件咨询及服务"_s, {}, u"服务支持"_s, u"在线进行软件咨询及服务"_s},
        {u"miEvcd"_s, u"学习教程"_s, u"请在使用前先学习软件教程"_s, {}, u"学习教程"_s, u"请在使用前先学习软件教程"_s},
        // popdegl
        {u"middek"_s, u"定额库维护"_s, u"编辑定额库"_s, {}, {}, {}},
        {u"midjgk"_s, u"材料库维护"_s, {}, {}, {}, {}},
        {u"midjxk"_s, u"机械库维护"_s, {}, {}, {}, {}},
        {u"midflk"_s, u"系统费率维护"_s, {}, {}, {}, {}},
        {u"midxxk"_s, u"常用信息维护"_s, {}, {}, {}, {}},
        {u"midjgwj"_s, u"管理价格文件"_s, {}, {}, {}, {}},
        {u"middown"_s, u"下载价格文件"_s, {}, {}, {}, {}},
        // popfzgl
        {u"mifjsq"_s, u"表达式计算器        "_s, {}, {}, {}, {}},
        {u"mifgs"_s, u"图形工程量"_s, {}, {}, {}, {}},
        {u"miffh"_s, u"工程特殊符号"_s, {}, {}, {}, {}},
        {u"mifys"_s, u"预算手册速查"_s, {}, {}, {}, {}},
        {u"mifsjf"_s, u"生成勘察及设计费"_s, {}, {}, {}, {}},
        {u"mifycl"_s, u"设置菜单样式"_s, {}, {}, {}, {}},
        {u"mifcolor"_s, u"设置菜单背景"_s, {}, {}, {}, {}},
        {u"Tcd1"_s, u"Office2000"_s, {}, {}, {}, {}},
        {u"Tcd2"_s, u"OfficeXP"_s, {}, {}, {}, {}},
        {u"Tcd3"_s, u"office2003"_s, {}, {}, {}, {}},
        {u"Tcd4"_s, u"VisualStudio2005"_s, {}, {}, {}, {}},
        // popWindows
        {u"miWss"_s, u"窗口（上下）排列"_s, {}, {}, {}, {}},
        {u"miWzy"_s, u"窗口（左右）排列"_s, {}, {}, {}, {}},
        {u"miWcd"_s, u"窗口（层叠）排列"_s, u"Bring Forward"_s, {}, {}, {}},
        {u"miWzc"_s, u"窗口（最小化）排列"_s, u"窗口（最小化）排列"_s, {}, {}, {}},
        {u"miEysc"_s, u"显示预算表"_s, u"显示\\关闭预算表"_s, {}, {}, {}},
        {u"miEgcc"_s, u"显示管理窗"_s, u"显示\\关闭项目管理窗"_s, {}, {}, {}},
        {u"miWck"_s, u"窗口"_s, {}, {}, {}, {}},
        // popHelp
        {u"miHbz"_s, u"软件使用帮助        "_s, u"About"_s, {}, {}, u"使用手册（在任何窗口按 F1 打开该窗口的说明）"_s},
        {u"miHdoc"_s, u"工程概算、预算编制办法"_s, {}, {}, {}, {}},
        {u"miHdoc1"_s, u"工程费用定额说明"_s, {}, {}, {}, {}},
        {u"miHday"_s, u"每日一贴"_s, {}, {}, {}, {}},
        {u"miHjc"_s, u"最新软件信息"_s, {}, {}, {}, {}},
        {u"miHwz"_s, u"访问Orvane软件网站"_s, {}, {}, {}, {}},
        {u"miHlive"_s, u"在线软件升级"_s, {}, {}, {}, {}},
        {u"miHabout"_s, u"关于Orvane软件"_s, {}, {}, {}, {}},
        // popgcl
        {u"popcopy"_s, u"复制公式"_s, {}, {}, {}, {}},
        {u"poppase"_s, u"粘贴公式"_s, {}, {}, {}, {}},
        {u"popadd"_s, u"插入行(&I)"_s, {}, {}, {}, {}},
        {u"popdelete"_s, u"删除行"_s, {}, {}, {}, {}},
        {u"popgcl"_s, u"图形工程量"_s, {}, {}, {}, {}},
        // pophl
        {u"popaddcl"_s, u"增加材料"_s, {}, {}, {}, {}},
        {u"popdel"_s, u"删除材料"_s, {}, {}, {}, {}},
        {u"popjg"_s, u"价格库选择->添加"_s, {}, {}, {}, {}},
    };
    return entries;
}

const QList<Band> &menuBands()
{
    static const QList<Band> bands{
        {u"popFile"_s, u"工程(&F)"_s,
         {u"miFnew"_s, u"miFopenfile"_s, u"miFgc"_s, {}, u"miFSave"_s, u"miFSaveAs"_s, u"miFclose"_s, {},
          u"miFyy"_s, u"miFex"_s, u"miFsf"_s, u"miFyygc"_s, u"miFexcel"_s, u"miFpdf"_s, {},
          u"file1"_s, u"file2"_s, u"file3"_s, u"file4"_s, u"file5"_s, {}, u"miFExit"_s}},
        {u"popEdit"_s, u"编辑(&E)"_s,
         {u"miEopen"_s, u"miEbc"_s, {}, u"miEundo"_s, u"miEredo"_s, {}, u"miECut"_s, u"miECopy"_s, u"miEPaste"_s, u"miEsetbq"_s,
          u"miEsetbq1"_s, u"miEsetbq2"_s, {}, u"miEinsert"_s, u"miEDelete"_s, {}, u"miEzjs"_s,
          u"miEsort"_s, {}, u"miEbcjg"_s, u"miEtycl"_s, u"miEdjjs"_s, u"miExj"_s, u"miEdrjg"_s,
          {}, u"miFname"_s}},
        {u"popdegl"_s, u"数据维护(&X)"_s,
         {u"middek"_s, u"midjgk"_s, u"midjxk"_s, u"midflk"_s, u"midxxk"_s, {}, u"midjgwj"_s,
          u"middown"_s}},
        {u"popfzgl"_s, u"辅助功能(&G)"_s,
         {u"mifjsq"_s, u"mifgs"_s, u"miffh"_s, u"mifys"_s, u"mifsjf"_s, {}, u"mifycl"_s}},
        {u"popWindows"_s, u"窗口(&W)"_s,
         {u"miWss"_s, u"miWzy"_s, u"miWcd"_s, {}, u"miWzc"_s, {}, u"miEysc"_s, u"miEgcc"_s,
          u"miWck"_s}},
        {u"popHelp"_s, u"帮助(&H)"_s,
         {u"miHbz"_s, u"miHdoc"_s, u"miHdoc1"_s, {}, u"miHday"_s, u"miHjc"_s, {}, u"miHwz"_s,
          u"miHlive"_s, {}, u"miHabout"_s}},
        {u"popcd"_s, QString(), {u"Tcd1"_s, u"Tcd2"_s, u"Tcd3"_s, u"Tcd4"_s}},
        {u"popgcl"_s, QString(),
         {u"popcopy"_s, u"poppase"_s, {}, u"popadd"_s, u"popdelete"_s, {}, u"popgcl"_s}},
        {u"pophl"_s, QString(), {u"popaddcl"_s, u"popdel"_s, u"popjg"_s}},
    };
    return bands;
}

const QStringList &toolBarEntries()
{
    static const QStringList entries{
        u"miFnew"_s,  u"miFopen"_s,   u"miFSave"_s,  {},           u"miEundo"_s, u"miEredo"_s, u"miECut"_s,
        u"miECopy"_s, u"miEPaste"_s,  u"miEmove1"_s, u"miEmove2"_s, {},             u"miEinsert"_s,
        u"miEDelete"_s, u"miEsort"_s, u"miEex"_s,    u"miEzjs"_s,  {},             u"miFname"_s,
        {},           u"miEjg"_s,     {},            u"miEfw"_s,   u"miEvcd"_s};
    return entries;
}

} // namespace telvanta::app
