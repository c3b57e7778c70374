// The physics module's text files, read from their bytes (so from a buffer as well as a file): the
// multi-shape file that the multi-shape actor and the material readers share, and the lines that
// it and the soft bodies' .tet file are read by.
#pragma once
#include "ke2_types.h"

#include <string>
#include <string_view>
#include <vector>

// The text's lines as a line-by-line text read gives them: no line after a final newline, and a
// carriage return before a newline dropped.
std::vector<std::string_view> PhysxTextLines(std::string_view text);

// The multi-shape file: one value per line; the box, sphere, capsule and convex counts, then
// every record of each kind in that order.
// What the actor reader takes from the file: per box location, size and orientation; per sphere
// location, radius and orientation; per capsule location, radius, height and orientation; per
// convex shape the mesh path, location and orientation.
struct MultiShapeFile {
    int counts[4] = {};
    std::vector<D3DXVECTOR3> boxAt, boxSize, sphereAt, capsuleAt, convexAt;
    std::vector<D3DXQUATERNION> boxTurn, sphereTurn, capsuleTurn, convexTurn;
    std::vector<float> sphereRadius, capsuleRadius, capsuleHeight;
    std::vector<std::string> convexPaths;
};

// The shapes of a multi-shape file; false when it is not one: a count that is no number of shapes,
// more shapes of a kind than an actor takes, or more records than the lines after the counts hold.
bool MultiShapeFileRead(std::string_view text, MultiShapeFile& out);

// The restitution, static and dynamic friction of one shape (type 1 box, 2 sphere, 3 capsule,
// 4 convex; index from 0 within its type): the last three lines of its record. Zeros when the
// file does not hold that shape or is not a multi-shape file.
void MultiShapeFileMaterialRead(std::string_view text, int shapeType, int shapeIndex, float values[3]);
