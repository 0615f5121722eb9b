CREATE VIEW CardMark AS
SELECT m.FSerialNum, m.FPeriod, m.FGroup, m.FNum, m.FDate, m.FCardNo, m.FConsume, m.FCardMarkLevel, m.FMark,
       m.FNote, m.F制单人, m.FFlag,
       MMCard.FClientNo, MMClient.FName AS FClientName, MMCardType.FCardType, MMCard.FSumMark
FROM ICCardMark m
LEFT JOIN MMCard ON MMCard.FCardNo = m.FCardNo
LEFT JOIN MMClient ON MMClient.FNo = MMCard.FClientNo
LEFT JOIN MMCardType ON MMCardType.FCardTypeNo = MMCard.FCardTypeNo;
