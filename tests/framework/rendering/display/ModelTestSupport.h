#pragma once
// Framework models for the drawing tests: writer-made models of solid-coloured quads and the
// generated demo character, built through the object layer.

#include <QColor>
#include <QImage>
#include <QList>
#include <QMatrix4x4>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/model/Model.h"
#include "framework/model/ModelFiles.h"
#include "moc3writer/Moc3Writer.h"

namespace scenerender_test {

void startFramework();

// A texture of one colour.
QImage solid(const QColor& colour, int side = 16);

// A quad mesh from (left, bottom) to (right, top) in model units, drawing texture `texture`.
viza::moc3::ArtMesh rectangle(const std::string& id, float left, float bottom, float right, float top,
                              int texture, float drawOrder);

// A model of the meshes under one part, with the textures; canvas 2 x 2 units around the
// origin. Null (with a test failure) when it cannot be built.
std::unique_ptr<Vexalo::Orvena::Framework::Model> modelOf(const std::vector<viza::moc3::ArtMesh>& meshes,
                                                          const QList<QImage>& textures);

// The 2 x 2 canvas of modelOf with its root part "PartRoot", to add meshes, parts and
// offscreens to; and a model of such a description, written in the .moc3 version given.
viza::moc3::Model quadCanvas();
std::unique_ptr<Vexalo::Orvena::Framework::Model> modelOf(const viza::moc3::Model& description,
                                                          const QList<QImage>& textures, int version);

// The demo character written once per process, and a model of it.
const std::filesystem::path& demoFolder();
std::unique_ptr<Vexalo::Orvena::Framework::Model> demoModel();

} // namespace scenerender_test
