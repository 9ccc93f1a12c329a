#include "demo-character/CharacterSpec.h"

namespace demo {

namespace {

template <typename T>
const T* findById(const std::vector<T>& list, const std::string& id)
{
    for (const T& item : list) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

}  // namespace

const ParameterSpec* CharacterSpec::parameter(const std::string& id) const { return findById(parameters, id); }
const PartSpec* CharacterSpec::part(const std::string& id) const { return findById(parts, id); }
const DeformerSpec* CharacterSpec::deformer(const std::string& id) const { return findById(deformers, id); }
const MeshSpec* CharacterSpec::mesh(const std::string& id) const { return findById(meshes, id); }

Values CharacterSpec::defaults() const
{
    Values v;
    for (const ParameterSpec& p : parameters)
        v.set(p.id, p.defaultValue);
    return v;
}

}  // namespace demo
