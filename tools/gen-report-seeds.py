#!/usr/bin/env python3
# Writes schema/seed/OUTINI.tsv, the built-in report definitions, from the compact list below.
# Fields are written as the views' columns; the Chinese field names come from schema/fieldnames.tsv
# (by table key, else for every table), as the field dictionary is made from it. "Exp:" columns
# are written with [column] names and translated to [Chinese names] the same way.
import os, re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
names = {}
with open(os.path.join(ROOT, 'schema', 'fieldnames.tsv'), encoding='utf-8') as f:
    for line in list(f)[1:]:
        cells = line.rstrip('\n').split('\t')
        if len(cells) >= 3 and cells[0]:
            names[(cells[0].upper(), cells[1].upper())] = cells[2]

def hz(key, column):
    return names.get((key.upper(), column.upper())) or names.get(('*', column.upper())) or column

PERIOD = [('FPeriod', '=', '当前期间')]

# (id, title, table key, basic conditions [(column, comparison, value)], columns)
# a column: (title, column or "Exp:..." over [columns], aggregate, sort, total)
def col(title, field, agg='', sort='', total=False):
    return (title, field, agg, sort, total)

BILL = [col('期间', 'FPeriod'), col('单字', 'FGroup'), col('单号', 'FNum')]
OPEN = [('状态', '<>', '结帐')]
OPEN_LINES = [col('手牌', '台号', sort='升序'), col('编码', 'FIncode'), col('品项名称', 'FName'), col('单位', 'FUnit'),
              col('数量', 'FQty', total=True), col('单价', 'FSnprc'), col('金额', 'FIamt', total=True),
              col('开始时间', '开始时间', sort='升序'), col('技师', 'FJSName'), col('服务员', 'FFWSName'), col('操作员', '操作员')]
ITEMS = [col('编码', 'FIncode', 'GROUP', '升序'), col('品项名称', 'FName', 'GROUP'), col('单位', 'FUnit', 'GROUP'),
         col('数量', 'FQty', '求和', total=True), col('金额', 'FIamt', '求和', total=True)]
DAY = 'Exp:LEFT([FDate],10)'
GOODS = [col('编号', 'FIncode', sort='升序'), col('名称', 'FName'), col('单位', 'FUnit'), col('大类', 'FClass1'), col('小类', 'FClass2')]
STAFF = [col('编号', 'FNo', sort='升序'), col('姓名', 'FName'), col('别名', '别名'), col('工作', '工作'), col('联系电话', '联系电话'),
         col('分机号码', '分机号码'), col('聘用日期', '聘用日期'), col('状态', '状态'), col('备注', '备注')]

REPORTS = [
    # The reports the forms open by their number.
    (313, '会员消费明细记录', 'SALESDETAIL', [], [col('日期', 'FDate', sort='升序')] + BILL[:1] + BILL[1:2] + [col('单号', 'FNum', sort='升序')] +
     [col('编码', 'FIncode'), col('品项名称', 'FName'), col('单位', 'FUnit'), col('数量', 'FQty', total=True), col('单价', 'FSnprc'),
      col('金额', 'FIamt', total=True), col('技师', 'FJSName'), col('会员卡号', 'FCardNo')]),
    (316, '套卖设置', 'TP', [], [col('套卖编号', 'FTP_No', sort='升序'), col('套卖名称', 'FTP_Name'), col('套卖金额', 'FTP_HSamt'), col('状态', 'FTP_State')]),
    (317, '套卖明细', 'TPDETAIL', [], [col('套卖编号', 'FTP_No', sort='升序'), col('编码', 'FIncode', sort='升序'), col('品项名称', 'FName'),
     col('单位', 'FUnit'), col('单价', 'FTP_Snprc'), col('数量', 'FTP_Qty'), col('金额', 'FTP_Samt'), col('技师提成', 'FTP_JSMoney'),
     col('服务员提成', 'FTP_FWSMoney')]),
    (321, '积分小类级标准', 'MMCLASS2', [], [col('大类', 'FClass1', sort='升序'), col('小类', 'FClass2', sort='升序'), col('积分表达式', 'FMarkExp')]),
    (322, '积分大类级标准', 'MMCLASS1', [], [col('大类', 'FClass1', sort='升序'), col('积分表达式', 'FMarkExp')]),
    (323, '积分单品级标准', 'GOODS_MARK', [], [col('编码', 'FIncode', sort='升序'), col('品项名称', 'FName'), col('单位', 'FUnit'),
     col('启用标志', 'FMarkFlag'), col('积分启用级别', 'FMarkLevel'), col('积分表达式', 'FGoodsMarkExp')]),
    (325, '折扣小类级标准', 'MMCLASS2', [], [col('大类', 'FClass1', sort='升序'), col('小类', 'FClass2', sort='升序'), col('折扣表达式', 'FRebateExp'),
     col('最低折扣', 'FRebateLowSet')]),
    (326, '折扣大类级标准', 'MMCLASS1', [], [col('大类', 'FClass1', sort='升序'), col('折扣表达式', 'FRebateExp'), col('最低折扣', 'FRebateLowSet')]),
    (327, '单品折扣设置', 'MMGOODS', [], [col('编码', 'FIncode', sort='升序'), col('品项名称', 'FName'), col('单位', 'FUnit'), col('单价', 'FSnprc'),
     col('折扣级别', 'FRebateLevel'), col('折扣方式', 'FRebateFlag'), col('折扣公式', 'FRebateExp'), col('最低折扣', 'FRebateLowSet')]),
    (329, '未结帐消费记录', 'SALESINGDETAIL', OPEN, OPEN_LINES),
    (330, '本班结帐品项汇总表', 'SALESDETAIL', [], [col('编码', 'FIncode', 'GROUP', '升序'), col('品项名称', 'FName', 'GROUP'),
     col('单位', 'FUnit', 'GROUP'), col('单价', 'FSnprc', 'GROUP', '升序'), col('数量', 'FQty', '求和', total=True), col('金额', 'FIamt', '求和', total=True)]),
    (334, '顾客明细查询', 'MMDESK', [], [col('手牌', '台号', sort='升序'), col('顾客', '名称'), col('性别', '性别'), col('类型', '属性'),
     col('状态', '状态'), col('开台时间', '开台时间'), col('押金', '押金', total=True), col('并单标识', '并单标识'), col('操作员', '操作员'),
     col('工作站', 'FPosNo')]),
    (335, '顾客统计表', 'MMDESK', [], [col('类型', '属性', 'GROUP', '升序'), col('性别', '性别', 'GROUP', '升序'),
     col('人数', '台号', '计数', total=True), col('押金', '押金', '求和', total=True)]),
    (337, '消费记录 - 明细', 'SALESINGDETAIL', OPEN, OPEN_LINES),
    (338, '本班结帐品项汇总', 'SALESDETAIL', [], ITEMS),
    (339, '本班结帐单', 'SALES', [], [col('期间', 'FPeriod'), col('单字', 'FGroup'), col('单号', 'FNum', sort='升序'),
     col('结帐时间', 'FDate', sort='升序'), col('手牌', '台号'), col('会员', 'FClientName'), col('会员卡号', 'FCardNo'),
     col('消费金额', 'FIamt', total=True), col('抹零', '抹零', total=True), col('实收金额', '实收金额', total=True),
     col('现金', 'FCashGathering', total=True), col('储值卡', 'FCardGathering', total=True), col('信用卡', 'FXYGathering', total=True),
     col('收银员', 'F制单人')]),
    (340, '收银查询', 'SALES', PERIOD, [col('单字', 'FGroup'), col('单号', 'FNum', sort='升序'), col('结帐时间', 'FDate', sort='升序'),
     col('手牌', '台号'), col('会员', 'FClientName'), col('会员卡号', 'FCardNo'), col('消费金额', 'FIamt', total=True),
     col('抹零', '抹零', total=True), col('实收金额', '实收金额', total=True), col('现金', 'FCashGathering', total=True),
     col('储值卡', 'FCardGathering', total=True), col('信用卡', 'FXYGathering', total=True), col('收银员', 'F制单人')]),
    (347, '单据浏览', 'SALES', [], BILL[:2] + [col('单号', 'FNum', sort='升序'), col('日期', 'FDate', sort='升序'), col('手牌', '台号'),
     col('会员', 'FClientName'), col('金额', 'FIamt', total=True), col('实收金额', '实收金额', total=True), col('制单人', 'F制单人'), col('备注', 'FNote')]),
    (348, '引入单据', 'SALES', [], BILL[:2] + [col('单号', 'FNum', sort='降序'), col('日期', 'FDate', sort='降序'), col('手牌', '台号'),
     col('会员', 'FClientName'), col('会员卡号', 'FCardNo'), col('金额', 'FIamt', total=True), col('实收金额', '实收金额', total=True)]),
    (349, '消费记录 - 汇总', 'SALESINGDETAIL', OPEN, ITEMS),

    # The lists' prints (the master-data and goods lists open these by their kind).
    (300, '商品资料', 'MMGOODS', [('FGoodsPropertyNo', '=', '1')], GOODS + [col('进价', 'FInprc'), col('售价', 'FSnprc'),
     col('会员价', 'FSnprcCard'), col('库存数量', 'FQty', total=True), col('库存金额', 'FIamt', total=True), col('别名', 'FBarCode'),
     col('备注', 'FGoodsNote')]),
    (301, '供应商', 'MMCUST', [], [col('编号', 'FNo', sort='升序'), col('名称', 'FName'), col('电话', 'FTel'), col('手机', 'FMt'),
     col('传真', 'FFax'), col('联系人', 'FManager'), col('帐号', 'FAccounts'), col('税号', 'FTaxNo'), col('地址', 'FAddress'),
     col('备注', 'FNote')]),
    (302, '客户', 'MMCLIENT', [], [col('编号', 'FClientNo', sort='升序'), col('名称', 'FClientName'), col('性别', 'FSex'),
     col('电话', 'FTel'), col('手机', 'FMt'), col('级别', 'FLevelName'), col('会员卡号', 'FCardNo'), col('生日', 'FBirthday'),
     col('地址', 'FAddress'), col('备注', 'FNote')]),
    (303, '部门', 'MMDEPT', [], [col('编号', 'FNo', sort='升序'), col('名称', 'FName')]),
    (304, '仓库', 'MMSTORAGE', [], [col('编号', 'FStorageNo', sort='升序'), col('名称', 'FName')]),
    (305, '商品大类', 'MMCLASS1', [], [col('编码', 'FClass1No', sort='升序'), col('名称', 'FClass1')]),
    (306, '商品小类', 'MMCLASS2', [], [col('编码', 'FClass2No', sort='升序'), col('名称', 'FClass2'), col('所属大类', 'FClass1')]),
    (307, '员工', 'MMEMPLOYEE', [], STAFF),
    (308, '手牌信息', 'MMDESK', [], [col('手牌', '台号', sort='升序'), col('顾客', '名称'), col('性别', '性别'), col('类型', '属性'),
     col('状态', '状态'), col('开台时间', '开台时间'), col('押金', '押金', total=True), col('并单标识', '并单标识'), col('操作员', '操作员'),
     col('工作站', 'FPosNo'), col('备注', '备注')]),
    (309, '服务品项', 'MMSERVICES', [], GOODS + [col('售价', 'FSnprc'), col('会员价', 'FSnprcCard'), col('最低售价', 'FSnprcLow'),
     col('技师提成', 'FJSMoney'), col('服务生提成', 'FFWSMoney'), col('备注', 'FGoodsNote')]),
    (311, '库存查询', 'STOCK', [], [col('编号', 'FIncode', sort='升序'), col('名称-规格', 'FName'), col('单位', 'FUnit'),
     col('库存数量', 'FQty', total=True), col('库存金额', 'FIamt', total=True), col('加权平均价', 'FAvgInprc'),
     col('期初库存数量', 'FQty0', total=True), col('期初库存金额', 'FIamt0', total=True), col('别名', 'FBarCode'), col('备注', 'FGoodsNote')]),
    (312, '库存商品', 'MMGOODS', [('FGoodsPropertyNo', '=', '1')], GOODS + [col('进价', 'FInprc'), col('售价', 'FSnprc'),
     col('库存数量', 'FQty', total=True), col('库存金额', 'FIamt', total=True), col('别名', 'FBarCode')]),
    (315, '商品品项', 'MMGOODS', [], GOODS + [col('商品属性', 'FGoodsProperty'), col('售价', 'FSnprc'), col('会员价', 'FSnprcCard'),
     col('最低售价', 'FSnprcLow'), col('备注', 'FGoodsNote')]),
    (319, '计时品项', 'MMGOODS', [('FTimeFlag', '=', '是')], GOODS + [col('售价', 'FSnprc'), col('会员价', 'FSnprcCard'),
     col('技师提成', 'FJSMoney'), col('服务生提成', 'FFWSMoney'), col('备注', 'FGoodsNote')]),
    (318, '系统操作员', 'MMEMPLOYEE', [('工作', '=', '系统操作员')], STAFF),
    (328, '卡片类型', 'MMCARDTYPE', [], [col('编号', 'FCardTypeNo', sort='升序'), col('卡类型', 'FCardType'), col('卡性质', 'FCardProperty'),
     col('售价', 'FSnprc'), col('初始金额', 'FInitMoney')]),
    (331, '技师', 'MMEMPLOYEE', [('工作', '=', '技师')], STAFF),
    (332, '服务生', 'MMEMPLOYEE', [('工作', '=', '服务生')], STAFF),
    (333, '营业员', 'MMEMPLOYEE', [('工作', '=', '营业员')], STAFF),
    (336, '工作端', 'POS', [], [col('编号', 'FPosNo', sort='升序'), col('名称', 'FName'), col('仓库', 'FStorageName'), col('班次', '班次ID'),
     col('当班员工', 'FEmpName'), col('上班时间', 'FBeginDate'), col('备用金', '备用金')]),

    # The navigation page.
    (100, '营业日报', 'SALES', PERIOD, [col('日期', DAY, 'GROUP', '升序'), col('单数', 'FNum', '计数', total=True),
     col('消费金额', 'FIamt', '求和', total=True), col('抹零', '抹零', '求和', total=True), col('实收金额', '实收金额', '求和', total=True),
     col('现金', 'FCashGathering', '求和', total=True), col('储值卡', 'FCardGathering', '求和', total=True),
     col('信用卡', 'FXYGathering', '求和', total=True)]),
    (101, '品项销售汇总', 'SALESDETAIL', PERIOD, ITEMS),
    (102, '技师业绩提成', 'SALESDETAIL', PERIOD + [('FJSName', '<>', '<空值>')], [col('技师', 'FJSName', 'GROUP', '升序'),
     col('项目数', 'FQty', '求和', total=True), col('业绩金额', 'FIamt', '求和', total=True), col('提成', 'FJSMoney', '求和', total=True)]),
    (103, '收款方式汇总', 'SALES', PERIOD, [col('单数', 'FNum', '计数'), col('实收金额', '实收金额', '求和'),
     col('现金', 'FCashGathering', '求和'), col('储值卡', 'FCardGathering', '求和'), col('信用卡', 'FXYGathering', '求和'),
     col('签单', 'FQDGathering', '求和'), col('挂帐', 'FJZGathering', '求和'), col('代金券', 'FJQGathering', '求和')]),
    (104, '会员消费汇总', 'SALES', PERIOD + [('FCardNo', '<>', '<空值>')], [col('会员卡号', 'FCardNo', 'GROUP', '升序'),
     col('会员', 'FClientName', 'GROUP'), col('消费次数', 'FNum', '计数', total=True), col('消费金额', 'FIamt', '求和', total=True)]),
    (105, '会员卡余额', 'MMCARD', [], [col('卡号', 'FCardNo', sort='升序'), col('会员', 'FClientName'), col('卡类型', 'FCardType'),
     col('余额', 'FMoney', total=True), col('累计充值', 'FSumAddMoney', total=True), col('累计积分', 'FSumMark'), col('剩余次数', 'FCntRemain'),
     col('卡状态', 'FCardState')]),
    (106, '会员充值明细', 'ICCARDADD', PERIOD, [col('日期', 'FAddDate', sort='升序'), col('单字', 'FGroup'), col('单号', 'FNum', sort='升序'),
     col('卡号', 'FCardNo'), col('会员', 'FClientName'), col('原余额', 'FMoney'), col('充减金额', 'FAddMoney', total=True),
     col('收款金额', 'FGathering', total=True), col('制单人', 'FUserName')]),
    (107, '计次卡剩余次数', 'CARDCNT', [], [col('卡号', 'FCardNo', sort='升序'), col('编码', 'FIncode', sort='升序'), col('品项名称', 'FName'),
     col('单位', 'FUnit'), col('剩余次数', 'FQty', total=True), col('单价', 'FSnprc')]),
    (108, '商品库存', 'STOCK', [], [col('商品码', 'FIncode', sort='升序'), col('品名', 'FName'), col('单位', 'FUnit'), col('大类', 'FClass1'),
     col('数量', 'FQty', total=True), col('金额', 'FIamt', total=True)]),
    (109, '进货汇总（按供应商）', 'JINHUO', PERIOD, [col('供商码', 'FCustNo', 'GROUP', '升序'), col('供应商', 'FCustName', 'GROUP'),
     col('单数', 'FNum', '计数', total=True), col('金额', 'FIamt', '求和', total=True)]),
    (110, '应收帐款汇总', 'CAGATHERING', [], [col('客户码', 'FClientNo', 'GROUP', '升序'), col('客户', 'FClientName', 'GROUP'),
     col('金额', 'FAmount', '求和', total=True)]),
    (111, '应付帐款汇总', 'CAPAYMENT', [], [col('供商码', 'FCustNo', 'GROUP', '升序'), col('供应商', 'FCustName', 'GROUP'),
     col('金额', 'FAmount', '求和', total=True)]),
    (112, '收入汇总', 'GLINGATHER', PERIOD, [col('收入类型', 'FType', 'GROUP', '升序'), col('金额', 'FAmount', '求和', total=True),
     col('现收金额', 'FGathering', '求和', total=True)]),
    (113, '支出汇总', 'GLPAYOUT', PERIOD, [col('支出类型', 'FType', 'GROUP', '升序'), col('金额', 'FAmount', '求和', total=True),
     col('现付金额', 'FGathering', '求和', total=True)]),

    # The report centre.
    (400, '销售日报', 'SALES', PERIOD, [col('日期', DAY, 'GROUP', '升序'), col('单数', 'FNum', '计数', total=True),
     col('消费金额', 'FIamt', '求和', total=True), col('实收金额', '实收金额', '求和', total=True)]),
    (401, '销售明细', 'SALESDETAIL', PERIOD, [col('结帐时间', 'FDate', sort='升序'), col('单号', 'FNum', sort='升序'), col('编码', 'FIncode'),
     col('品项名称', 'FName'), col('数量', 'FQty', total=True), col('单价', 'FSnprc'), col('金额', 'FIamt', total=True), col('技师', 'FJSName'),
     col('会员卡号', 'FCardNo')]),
    (402, '品项销售排行', 'SALESDETAIL', PERIOD, [col('编码', 'FIncode', 'GROUP'), col('品项名称', 'FName', 'GROUP'),
     col('数量', 'FQty', '求和', total=True), col('金额', 'FIamt', '求和', '降序', total=True)]),
    (403, '技师提成明细', 'SALESDETAIL', PERIOD + [('FJSName', '<>', '<空值>')], [col('技师', 'FJSName', sort='升序'),
     col('结帐时间', 'FDate', sort='升序'), col('单号', 'FNum'), col('品项名称', 'FName'), col('数量', 'FQty', total=True),
     col('金额', 'FIamt', total=True), col('提成', 'FJSMoney', total=True)]),
    (404, '服务生提成汇总', 'SALESDETAIL', PERIOD + [('FFWSName', '<>', '<空值>')], [col('服务生', 'FFWSName', 'GROUP', '升序'),
     col('数量', 'FQty', '求和', total=True), col('金额', 'FIamt', '求和', total=True), col('提成', 'FFWSMoney', '求和', total=True)]),
    (405, '收银员收款汇总', 'SALES', PERIOD, [col('收银员', 'F制单人', 'GROUP', '升序'), col('单数', 'FNum', '计数', total=True),
     col('实收金额', '实收金额', '求和', total=True), col('现金', 'FCashGathering', '求和', total=True),
     col('储值卡', 'FCardGathering', '求和', total=True), col('信用卡', 'FXYGathering', '求和', total=True)]),
    (406, '会员消费明细', 'SALES', PERIOD + [('FCardNo', '<>', '<空值>')], [col('结帐时间', 'FDate', sort='升序'), col('单号', 'FNum'),
     col('会员卡号', 'FCardNo'), col('会员', 'FClientName'), col('消费金额', 'FIamt', total=True), col('储值卡', 'FCardGathering', total=True)]),
    (407, '会员卡资料', 'MMCARD', [], [col('卡号', 'FCardNo', sort='升序'), col('会员', 'FClientName'), col('手机', 'FMt'),
     col('卡类型', 'FCardType'), col('开始日期', 'FBeginDate'), col('结束日期', 'FEndDate'), col('余额', 'FMoney', total=True),
     col('卡状态', 'FCardState')]),
    (408, '会员充值汇总', 'ICCARDADD', PERIOD, [col('卡号', 'FCardNo', 'GROUP', '升序'), col('会员', 'FClientName', 'GROUP'),
     col('充减金额', 'FAddMoney', '求和', total=True), col('收款金额', 'FGathering', '求和', total=True)]),
    (409, '卡销售明细', 'ICCARDSEND', PERIOD, [col('日期', 'FAddDate', sort='升序'), col('单号', 'FNum', sort='升序'), col('卡号', 'FCardNo'),
     col('会员', 'FClientName'), col('卡类型', 'FCardType'), col('储值金额', 'FMoney', total=True), col('收款金额', 'FGathering', total=True),
     col('制单人', 'FUserName')]),
    (410, '卡积分明细', 'ICCARDMARK', PERIOD, [col('日期', 'FDate', sort='升序'), col('单号', 'FNum', sort='升序'), col('卡号', 'FCardNo'),
     col('会员', 'FClientName'), col('消费金额', 'FConsume', total=True), col('积分', 'FMark', total=True)]),
    (411, '计次充减明细', 'CARDCNTADD', PERIOD, [col('日期', 'FDate', sort='升序'), col('单号', 'FNum', sort='升序'), col('卡号', 'FCardNo'),
     col('会员', 'FClientName'), col('品项名称', 'FName'), col('数量', 'FQty', total=True), col('收款金额', 'FGathering', total=True)]),
    (412, '仓库库存', 'STORAGE', [], [col('仓库', 'FStorageName', sort='升序'), col('商品码', 'FIncode', sort='升序'), col('品名', 'FName'),
     col('单位', 'FUnit'), col('数量', 'FQty', total=True), col('金额', 'FIamt', total=True)]),
    (413, '应收帐款明细', 'CAGATHERING', [], [col('日期', 'FDate', sort='升序'), col('单字', 'FGroup'), col('单号', 'FNum', sort='升序'),
     col('客户', 'FClientName'), col('卡号', 'FCardNo'), col('金额', 'FAmount', total=True), col('备注', 'FNote'), col('制单人', 'F制单人')]),
    (414, '应付帐款明细', 'CAPAYMENT', [], [col('日期', 'FDate', sort='升序'), col('单字', 'FGroup'), col('单号', 'FNum', sort='升序'),
     col('供应商', 'FCustName'), col('金额', 'FAmount', total=True), col('备注', 'FNote'), col('制单人', 'F制单人')]),
    (415, '收入明细', 'GLINGATHER', PERIOD, [col('日期', 'FDate', sort='升序'), col('单号', 'FNum', sort='升序'), col('收入类型', 'FType'),
     col('金额', 'FAmount', total=True), col('现收金额', 'FGathering', total=True), col('部门', 'FDeptName'), col('经办人', 'F经办人')]),
    (416, '支出明细', 'GLPAYOUT', PERIOD, [col('日期', 'FDate', sort='升序'), col('单号', 'FNum', sort='升序'), col('支出类型', 'FType'),
     col('金额', 'FAmount', total=True), col('现付金额', 'FGathering', total=True), col('部门', 'FDeptName'), col('经办人', 'F经办人')]),
    (417, '班次收款记录', 'IC班次', [], [col('班次', '班次ID', sort='升序'), col('收银员', 'FEmpName'), col('开始', 'FBeginDate'),
     col('结束', 'FEndDate'), col('应收金额', 'FYS_JE', total=True), col('现金', 'FCashGathering', total=True),
     col('储值卡', 'FCardGathering', total=True), col('信用卡', 'FXYGathering', total=True), col('来客人数', '来客人数', total=True)]),
    (418, '来客人数统计', 'IC人数', PERIOD, [col('类型', '属性', 'GROUP', '升序'), col('操作', '操作', 'GROUP', '升序'),
     col('人数', '人数', '求和', total=True)]),
]

def field(key, f):
    if f.startswith('Exp:'):
        return 'Exp:' + re.sub(r'\[([^\]]+)\]', lambda m: '[' + hz(key, m.group(1)) + ']', f[4:])
    return hz(key, f)

HEAD = ['ID', 'Node', 'Order_No', 'FSerialNum', 'HZField_Name', 'Symbol', 'Example', 'Logic', 'Sum', 'FWidth', 'FGroupRule']
out = ['\t'.join(HEAD)]
def row(**kw):
    out.append('\t'.join(str(kw.get(h, '')) for h in HEAD))
seen = set()
for rid, title, key, conds, cols in REPORTS:
    assert rid not in seen, rid
    seen.add(rid)
    row(ID=rid, Node='方案', Example=title, FWidth=0)
    row(ID=rid, Node='表', Example=key)
    row(ID=rid, Node='设置', Example='')
    for i, (c, sym, val) in enumerate(conds):
        row(ID=rid, Node='条件', Order_No='基本', FSerialNum=i + 1, HZField_Name=hz(key, c), Symbol=sym, Example=val,
            Logic='AND' if i + 1 < len(conds) else '')
    for i, (t, f, agg, sort, total) in enumerate(cols):
        row(ID=rid, Node='输出', FSerialNum=i + 1, Example=t, HZField_Name=field(key, f), Symbol=agg, Order_No=sort, Logic='Yes',
            Sum='合计' if total else '', FWidth=0)
with open(os.path.join(ROOT, 'schema', 'seed', 'OUTINI.tsv'), 'w', encoding='utf-8') as f:
    f.write('\n'.join(out) + '\n')
