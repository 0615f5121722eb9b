CREATE VIEW CardInit AS
SELECT ICCardInit.FSerialNum, ICCardInit.FPeriod, ICCardInit.FGroup, ICCardInit.FNum, ICCardInit.FDate,
       ICCardInit.FBeginCardNo, ICCardInit.FEndCardNo, ICCardInit.FCardTypeNo, ICCardInit.FSnprc,
       ICCardInit.FInitMoney, ICCardInit.FCntRemain, ICCardInit.FAddFlag, ICCardInit.FSumMarkFlag,
       ICCardInit.FRebateFlag, ICCardInit.FDecFlag, ICCardInit.FCountFlag, ICCardInit.FConsumeAddFlag,
       ICCardInit.FBeginDate, ICCardInit.FEndDate, ICCardInit.FCount, ICCardInit.FNote, ICCardInit.F制单人,
       ICCardInit.FFlag, MMCardType.FCardType
FROM ICCardInit
LEFT JOIN MMCardType ON ICCardInit.FCardTypeNo = MMCardType.FCardTypeNo;
