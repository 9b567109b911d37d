#pragma once

#include <vector>

#include "library/library_item.h"

namespace tav {

// Each appends its group's drawings in catalogue order. The category groups may make items
// through make_library_item: the catalogue then gives every item of a group its category.
void add_classic_drawings(std::vector<LibraryItem>& items);
void add_people_drawings(std::vector<LibraryItem>& items);
void add_business_drawings(std::vector<LibraryItem>& items);
void add_tech_drawings(std::vector<LibraryItem>& items);
void add_nature_drawings(std::vector<LibraryItem>& items);
void add_travel_drawings(std::vector<LibraryItem>& items);
void add_learning_drawings(std::vector<LibraryItem>& items);
void add_symbols_drawings(std::vector<LibraryItem>& items);
void add_arrows_drawings(std::vector<LibraryItem>& items);
void add_shapes_drawings(std::vector<LibraryItem>& items);
void add_marks_drawings(std::vector<LibraryItem>& items);

}  // namespace tav
