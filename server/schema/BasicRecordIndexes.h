#pragma once
// Indexes of the basic-information trees for the checks a card's save makes: whether a code or a
// full name repeats, and the next integer key; and a level of a tree listed in id order.
#include <string>

std::string BasicRecordIndexesMigration();
