#pragma once
// A writer-made model with nested parts, offscreen groups, masks, a part without children and
// a drawable without a part, in the shape the drawable editor's models are tested on:
//
//   Body ─ Head ─ Face (offscreen) ─ FaceA, FaceB
//        │      ├ Hair ─ HairMesh (masked by FaceA)
//        │      └ HeadMesh
//        └ BodyMesh
//   Empty
//   Solo (offscreen)
//   Loose
#include "moc3writer/Moc3Writer.h"

namespace DrawableTest {

namespace moc3 = viza::moc3;

inline moc3::Model nestedModel()
{
    moc3::Model model;
    model.parameters.push_back({.id = "ParamAngleX", .minimum = -30.0f, .maximum = 30.0f});
    for (const auto& [id, parent] : {std::pair{"Body", ""}, std::pair{"Head", "Body"}, std::pair{"Face", "Head"},
                                     std::pair{"Hair", "Head"}, std::pair{"Empty", ""}, std::pair{"Solo", ""}})
        model.parts.push_back({.id = id, .parent = parent});
    model.artMeshes.push_back(moc3::ArtMesh::quad("BodyMesh", "Body", 0.5f, 400.0f));
    model.artMeshes.push_back(moc3::ArtMesh::quad("FaceA", "Face", 0.3f, 500.0f));
    model.artMeshes.push_back(moc3::ArtMesh::quad("FaceB", "Face", 0.2f, 510.0f));
    moc3::ArtMesh hair = moc3::ArtMesh::quad("HairMesh", "Hair", 0.25f, 520.0f);
    hair.masks = {"FaceA"};
    model.artMeshes.push_back(hair);
    model.artMeshes.push_back(moc3::ArtMesh::quad("HeadMesh", "Head", 0.35f, 450.0f));
    model.artMeshes.push_back(moc3::ArtMesh::quad("Loose", "", 0.1f, 600.0f));
    model.offscreens.push_back({.ownerPart = "Face", .masks = {"BodyMesh"}});
    model.offscreens.push_back({.ownerPart = "Solo"});
    return model;
}

} // namespace DrawableTest
