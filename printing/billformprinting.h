#pragma once
// Connects the bill forms' printing, print settings and cash drawer to this layer.
namespace salon::print {

void ConnectBillFormPrinting();

} // namespace salon::print
