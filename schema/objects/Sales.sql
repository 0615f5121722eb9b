CREATE VIEW Sales AS
SELECT s.FSerialNum, s.FPeriod, s.FGroup, s.FNum, s.FDate, s.FStorageNo, s.FClientNo,
       COALESCE(c.FName, '') AS FClientName, s.FIamt, s.FInIamt, s.FCashGathering, s.FNote, s.FEmployeeNo,
       s.F业务员, s.F发货人, s.F收货人, s.F制单人, s.FFlag, s.FPosNo, s.FCardNo, s.FCardMoney, s.FSamt,
       s.FRebateRate, s.FCardGathering, s.FGiveChange, s.FAddMark, s.FSumMark, s.FRebateOption, s.台号,
       s.开台时间, s.结束时间, s.免浴资, s.抹零, s.班次ID, s.FQDGathering, s.FJZGathering, s.FJQGathering,
       s.FXYGathering, s.FCntJE, s.反结帐单号,
       s.FIamt - COALESCE(s.FCntJE, 0) - COALESCE(s.免浴资, 0) - COALESCE(s.抹零, 0) AS 实收金额
FROM ICSales s
LEFT JOIN MMClient c ON c.FNo = s.FClientNo;
