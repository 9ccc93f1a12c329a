#include "moc3writer/Moc3Writer.h"

namespace viza::moc3 {

namespace {

// A square mesh from (x0, y0) to (x1, y1), one keyform per entry of shifts (added to x).
ArtMesh square(std::string id, std::string part, std::string deformer, float x0, float y0, float x1, float y1,
               float drawOrder)
{
    ArtMesh mesh;
    mesh.id = std::move(id);
    mesh.parentPart = std::move(part);
    mesh.parentDeformer = std::move(deformer);
    mesh.uvs = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    mesh.triangles = {0, 1, 2, 0, 2, 3};
    ArtMeshKeyform keyform;
    keyform.drawOrder = drawOrder;
    keyform.positions = {x0, y0, x1, y0, x1, y1, x0, y1};
    mesh.keyforms.push_back(keyform);
    return mesh;
}

std::vector<float> shifted(std::vector<float> points, float dx, float dy)
{
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        points[i] += dx;
        points[i + 1] += dy;
    }
    return points;
}

} // namespace

Model sampleModel(int version)
{
    Model model;
    model.canvas = {.pixelsPerUnit = 1000.0f, .originX = 500.0f, .originY = 500.0f, .width = 1000.0f, .height = 1000.0f};
    model.parameters.push_back({.id = "ParamAngleX", .minimum = -30.0f, .maximum = 30.0f, .defaultValue = 0.0f});
    model.parameters.push_back({.id = "ParamEyeOpen", .minimum = 0.0f, .maximum = 1.0f, .defaultValue = 1.0f});
    model.parameters.push_back({.id = "ParamHairSwing", .minimum = 0.0f, .maximum = 360.0f, .repeat = true, .decimalPlaces = 1});
    if (version >= 4)
        model.parameters.push_back({.id = "ParamSmile", .minimum = 0.0f, .maximum = 1.0f, .blendShape = true});

    const KeyAxis angle{"ParamAngleX", {-30.0f, 0.0f, 30.0f}};
    const KeyAxis eyeOpen{"ParamEyeOpen", {0.0f, 1.0f}};

    model.parts.push_back({.id = "PartRoot"});
    Part face{.id = "PartFace", .parent = "PartRoot", .axes = {eyeOpen}, .keyforms = {{500.0f}, {510.0f}}};
    if (version >= 5)
        face.blendShapes.push_back({.parameter = "ParamSmile", .keys = {0.0f, 1.0f}, .keyforms = {{0.0f}, {5.0f}}});
    model.parts.push_back(face);
    model.parts.push_back({.id = "PartHidden", .parent = "PartRoot", .visible = false});

    WarpDeformer warp{.id = "WarpFace", .parentPart = "PartFace", .rows = 2, .columns = 2, .bilinear = version >= 2,
                      .axes = {angle}};
    for (float dx : {-0.1f, 0.0f, 0.1f}) {
        WarpKeyform keyform;
        std::vector<float> grid;
        for (int r = 0; r <= 2; ++r)
            for (int c = 0; c <= 2; ++c)
                grid.insert(grid.end(), {-0.5f + 0.5f * c, -0.5f + 0.5f * r});
        keyform.grid = shifted(grid, dx, 0.0f);
        keyform.multiply = {1.0f, 0.9f + dx, 0.9f};
        warp.keyforms.push_back(keyform);
    }
    if (version >= 4) {
        BlendShape<WarpKeyform> smile{.parameter = "ParamSmile", .keys = {0.0f, 1.0f}};
        smile.keyforms.resize(2);
        smile.keyforms[0].grid.assign(18, 0.0f);
        smile.keyforms[1].grid.assign(18, 0.0f);
        smile.keyforms[1].grid[1] = -0.05f;
        smile.keyforms[0].opacity = smile.keyforms[1].opacity = 0.0f;
        smile.keyforms[0].multiply = smile.keyforms[1].multiply = {0.0f, 0.0f, 0.0f};
        smile.constraints.push_back({.parameter = "ParamAngleX", .curve = {{-30.0f, 0.0f}, {0.0f, 1.0f}, {30.0f, 0.0f}}});
        warp.blendShapes.push_back(smile);
    }
    model.deformers.push_back(warp);

    RotationDeformer head{.id = "RotationEye", .parentPart = "PartFace", .parentDeformer = "WarpFace",
                          .baseAngle = 0.0f, .axes = {angle}};
    for (float a : {-10.0f, 0.0f, 10.0f})
        head.keyforms.push_back({.angle = a, .originX = 0.5f, .originY = 0.4f, .scale = 0.5f});
    if (version >= 5)
        head.blendShapes.push_back({.parameter = "ParamSmile", .keys = {0.0f, 1.0f},
                                    .keyforms = {RotationKeyform{.opacity = 0, .scale = 0}, RotationKeyform{.opacity = 0, .angle = 5.0f, .scale = 0}}});
    model.deformers.push_back(head);

    ArtMesh faceMesh = square("ArtMeshFace", "PartFace", "WarpFace", 0.1f, 0.1f, 0.9f, 0.9f, 500.0f);
    faceMesh.keyforms[0].screen = {0.1f, 0.0f, 0.0f};
    model.artMeshes.push_back(faceMesh);

    ArtMesh eye = square("ArtMeshEye", "PartFace", "RotationEye", -0.2f, -0.1f, 0.2f, 0.1f, 520.0f);
    eye.axes = {eyeOpen};
    ArtMeshKeyform closed = eye.keyforms[0];
    closed.positions = {-0.2f, 0.0f, 0.2f, 0.0f, 0.2f, 0.01f, -0.2f, 0.01f};
    closed.opacity = 0.5f;
    eye.keyforms.insert(eye.keyforms.begin(), closed);
    eye.masks = {"ArtMeshFace"};
    eye.constantFlags = 0x01;
    model.artMeshes.push_back(eye);

    ArtMesh mouth = square("ArtMeshMouth", "PartFace", "", -0.1f, 0.2f, 0.1f, 0.3f, 505.0f);
    mouth.blendMode = version >= 6 ? 0x0102 : 0;
    if (version >= 4) {
        BlendShape<ArtMeshKeyform> smile{.parameter = "ParamSmile", .keys = {0.0f, 1.0f}};
        smile.keyforms.resize(2);
        for (ArtMeshKeyform& k : smile.keyforms) {
            k.positions.assign(8, 0.0f);
            k.opacity = 0.0f;
            k.drawOrder = 0.0f;
            k.multiply = {0.0f, 0.0f, 0.0f};
        }
        smile.keyforms[1].positions[1] = -0.02f;
        mouth.blendShapes.push_back(smile);
    }
    model.artMeshes.push_back(mouth);

    model.artMeshes.push_back(square("ArtMeshHidden", "PartHidden", "", 0.0f, 0.0f, 0.1f, 0.1f, 400.0f));

    Glue glue{.id = "GlueMouth", .meshA = "ArtMeshFace", .meshB = "ArtMeshMouth",
              .points = {{.vertexA = 2, .weightA = 0.5f, .vertexB = 2, .weightB = 0.5f}}, .axes = {angle},
              .keyforms = {{0.0f}, {1.0f}, {0.0f}}};
    if (version >= 5)
        glue.blendShapes.push_back({.parameter = "ParamSmile", .keys = {0.0f, 1.0f}, .keyforms = {{0.0f}, {-0.5f}}});
    model.glues.push_back(glue);

    if (version >= 6) {
        Offscreen offscreen{.ownerPart = "PartFace", .blendMode = 0x0003, .masks = {"ArtMeshFace"},
                            .keyforms = {{.opacity = 0.5f}, {.opacity = 1.0f}}};
        offscreen.blendShapes.push_back({.parameter = "ParamSmile", .keys = {0.0f, 1.0f},
                                         .keyforms = {{0.0f, {0, 0, 0}, {0, 0, 0}}, {-0.2f, {0, 0, 0}, {0, 0, 0}}}});
        model.offscreens.push_back(offscreen);
    }
    return model;
}

} // namespace viza::moc3
