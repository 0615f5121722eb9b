#pragma once
// Geometry of the rule windows, laid out in twips as their designs give them (15 twips to a pixel).
namespace salon::rules {

constexpr int twips(int t) { return (t + 7) / 15; }

} // namespace salon::rules
