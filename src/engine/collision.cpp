// Embree scenes and queries. Scenes are committed lazily, before the first
// query after a change, so moving many objects costs one commit.
#include "engine/collision.h"

#include <embree3/rtcore.h>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <limits>

namespace zr::engine {
namespace {

// Created on the first call with the configuration string passed to Embree and returned to every
// later caller, so every scene and geometry here belongs to one device.
RTCDevice sharedDevice() {
    static RTCDevice device = rtcNewDevice("threads=1");
    return device;
}

// Triangle soup of one scene (the static world or one object).
struct Triangles {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;
};

// Appends each geometry's positions and offsets its mesh indices by the vertex count gathered
// before it: if the first geometry has 4 vertices, the second's index 0 becomes 4. The index
// triples of all meshes form one flat triangle list.
Triangles trianglesOf(const std::vector<const Geometry*>& geometries) {
    Triangles out;
    for (const Geometry* geometry : geometries) {
        const auto base = static_cast<uint32_t>(out.vertices.size());
        out.vertices.insert(out.vertices.end(), geometry->positions.begin(), geometry->positions.end());
        for (const Mesh& mesh : geometry->meshes) {
            for (uint32_t index : mesh.indices) out.indices.push_back(base + index);
        }
    }
    return out;
}

// Always returns a committed scene that the caller owns and must release; with no indices it stays
// empty. Otherwise one triangle geometry with id 0 gets a copy of the vertices in Embree's buffer
// and indices.size()/3 triangles, so 12 indices give 4 triangles.
RTCScene buildScene(const Triangles& triangles) {
    RTCScene scene = rtcNewScene(sharedDevice());
    if (!triangles.indices.empty()) {
        RTCGeometry geometry = rtcNewGeometry(sharedDevice(), RTC_GEOMETRY_TYPE_TRIANGLE);
        auto* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0,
                                                                     RTC_FORMAT_FLOAT3, sizeof(float) * 3,
                                                                     triangles.vertices.size()));
        for (size_t i = 0; i < triangles.vertices.size(); ++i) {
            vertices[i * 3] = triangles.vertices[i].x;
            vertices[i * 3 + 1] = triangles.vertices[i].y;
            vertices[i * 3 + 2] = triangles.vertices[i].z;
        }
        auto* indices = static_cast<uint32_t*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0,
                                                                       RTC_FORMAT_UINT3, sizeof(uint32_t) * 3,
                                                                       triangles.indices.size() / 3));
        std::copy(triangles.indices.begin(), triangles.indices.end(), indices);
        rtcCommitGeometry(geometry);
        rtcAttachGeometryByID(scene, geometry, 0);
        // The scene keeps its own reference to the attached geometry, so this handle is dropped
        // here.
        rtcReleaseGeometry(geometry);
    }
    rtcCommitScene(scene);
    return scene;
}

// Passed to sphereCallback through userPtr. byGeometry is indexed by the top-level id, which is
// the instance id in the placed scene (instanced) or the geometry id in a flat scene; the callback
// writes found and object.
struct SphereQuery {
    const std::vector<const Triangles*>* byGeometry;  // top-level id -> triangles
    bool instanced;
    const std::vector<CollisionObjectId>* idOfGeometry = nullptr;  // top-level id -> object
    const std::vector<CollisionObjectId>* ignore = nullptr;        // objects left out
    bool found = false;
    unsigned int object = RTC_INVALID_GEOMETRY_ID;
};

// With no ignore list, no id table, or an id past the table, nothing is left out; otherwise the
// ignore list is searched linearly by object id.
bool ignored(const SphereQuery& query, unsigned int top) {
    if (!query.ignore || !query.idOfGeometry || top >= query.idOfGeometry->size()) return false;
    const CollisionObjectId id = (*query.idOfGeometry)[top];
    return std::find(query.ignore->begin(), query.ignore->end(), id) != query.ignore->end();
}

// Called by Embree for each primitive the query sphere may touch. It rejects unknown, removed
// (null lookup) and ignored objects, then tests the primitive's exact closest point against the
// radius; returning true tells Embree the query radius changed.
bool sphereCallback(RTCPointQueryFunctionArguments* args) {
    auto* query = static_cast<SphereQuery*>(args->userPtr);
    const unsigned int top = query->instanced ? args->context->instID[0] : args->geomID;
    if (top >= query->byGeometry->size() || !(*query->byGeometry)[top] || ignored(*query, top)) return false;
    const Triangles& triangles = *(*query->byGeometry)[top];
    glm::vec3 p(args->query->x, args->query->y, args->query->z);
    // Inside an instance, the query point is taken into the innermost instance's space with its
    // world-to-instance matrix, so the triangles are compared in their own space.
    if (args->context->instStackSize > 0) {
        const glm::mat4 toInstance = glm::make_mat4(args->context->world2inst[args->context->instStackSize - 1]);
        p = glm::vec3(toInstance * glm::vec4(p, 1.0f));
    }
    const size_t i = static_cast<size_t>(args->primID) * 3;
    // primID selects a triple of indices; a primitive past the end of the soup is rejected rather
    // than read.
    if (i + 2 >= triangles.indices.size()) return false;
    const glm::vec3 closest = closestPointOnTriangle(p, triangles.vertices[triangles.indices[i]],
                                                     triangles.vertices[triangles.indices[i + 1]],
                                                     triangles.vertices[triangles.indices[i + 2]]);
    const float radius = args->query->radius;
    // Squared distances avoid a square root: with radius 2 and a closest point 1.5 away, 2.25 <= 4
    // is a hit.
    if (glm::dot(closest - p, closest - p) <= radius * radius) {
        query->found = true;
        // object holds the top-level id, not the object id; sphereObjects maps it through
        // placedIds.
        query->object = top;
        args->query->radius = 0.0f;  // one hit is enough: stop searching
        return true;
    }
    return false;
}

}  // namespace

// Finds the region of the triangle's plane that p falls in from dot products with the edges: a
// vertex region returns that vertex, an edge region returns the projection onto that edge, and
// anything else returns the barycentric point inside. With a=(0,0,0), b=(1,0,0), c=(0,1,0) and
// p=(0.5,-1,0): d1=0.5, d2=-1, d3=-0.5, d4=-1 and vc=-1, so the ab edge case gives
// a+ab*0.5=(0.5,0,0).
glm::vec3 closestPointOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 ab = b - a;
    const glm::vec3 ac = c - a;
    const glm::vec3 ap = p - a;
    const float d1 = glm::dot(ab, ap);
    const float d2 = glm::dot(ac, ap);
    // Vertex region of a: p lies behind a along both edges.
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    const glm::vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp);
    const float d4 = glm::dot(ac, bp);
    // Vertex region of b.
    if (d3 >= 0.0f && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    // Edge region of ab. d1-d3 equals the squared length of ab, so the fraction is p's projection
    // along ab and lies in [0,1] here.
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    const glm::vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp);
    const float d6 = glm::dot(ac, cp);
    // Vertex region of c.
    if (d6 >= 0.0f && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    // Edge region of ac, using the same kind of fraction along ac.
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    // Edge region of bc; the fraction from b toward c comes from the same dot products.
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) {
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    // Inside the triangle: vb and vc, divided by their sum with va, are the barycentric weights of
    // b and c.
    const float denominator = 1.0f / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

// One object: its triangles in its own space and a scene over them.
struct ObjectShape {
    RTCScene scene = nullptr;
    Triangles triangles;
    ~ObjectShape() {
        if (scene) rtcReleaseScene(scene);
    }
};

// A bounding sphere of an object's triangles in its own space.
struct Bounds {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
};

// The centre is the middle of the vertices' axis-aligned box and the radius is the distance to the
// farthest vertex. This sphere holds every vertex but is not the smallest one: vertices (0,0,0),
// (2,0,0) and (0,2,0) give centre (1,1,0) and radius about 1.414. addObject calls it only after
// checking that the soup has indices.
Bounds boundsOf(const Triangles& triangles) {
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(std::numeric_limits<float>::lowest());
    for (const glm::vec3& v : triangles.vertices) {
        low = glm::min(low, v);
        high = glm::max(high, v);
    }
    Bounds bounds;
    bounds.centre = (low + high) * 0.5f;
    for (const glm::vec3& v : triangles.vertices)
        bounds.radius = std::max(bounds.radius, glm::length(v - bounds.centre));
    return bounds;
}

// The objects placed once (the track's blocks, the scenery models) are
// instances in one top-level scene; committing it costs a rebuild over all
// of them, so it is committed only before the first query after a change,
// and changes are batched. A newly added object stays loose (queried on its
// own, like a moving one) until kLooseLimit have piled up and join the tree
// together; a removed one stays in the tree, marked dead and skipped, until
// kDeadLimit are swept out together. The editor adds and removes the last
// block at every click: it never waits for a rebuild.
// The moving objects (the train) are always loose: moving a car every step
// then costs no commit of a tree over every block of a long track.
constexpr size_t kLooseLimit = 8;
constexpr size_t kDeadLimit = 64;

// Holds three kinds of collision data: the static world as one flat scene, placed objects as
// instances in placedScene, and loose objects each queried in its own scene. The lookup and id
// vectors are indexed by Embree's instance geometry id.
struct CollisionScene::Impl {
    RTCScene staticScene = nullptr;
    Triangles staticTriangles;
    std::vector<const Triangles*> staticLookup;

    RTCScene placedScene = nullptr;
    // Starts dirty so that the first query commits the empty scene made in the constructor.
    bool placedDirty = true;
    std::unordered_map<uint32_t, std::unique_ptr<ObjectShape>> placed;  // instance geometry id
    std::vector<const Triangles*> placedLookup;                         // instance geometry id -> triangles
    std::vector<CollisionObjectId> placedIds;                           // instance geometry id -> object
    // Ids whose lookup was already nulled; they stay attached until sweepDead.
    std::vector<uint32_t> dead;                                         // instance geometry ids removed

    // An object outside the tree: a moving one, or one added since the
    // last batch joined it.
    struct Loose {
        CollisionObjectId id = 0;
        std::unique_ptr<ObjectShape> shape;
        glm::mat4 transform{1.0f};
        glm::mat4 toObject{1.0f};              // world to the object's space
        std::vector<const Triangles*> lookup;  // its one geometry, for the query callback
        Bounds bounds;                         // in its own space (its moves are rigid)
    };
    std::vector<Loose> moving;
    std::vector<Loose> recent;
    // Incremented before use, so the first object is 1. 0 is what addObject returns for empty
    // geometry and what placedIds holds for a free slot.
    uint32_t nextId = 0;

    Impl() { placedScene = rtcNewScene(sharedDevice()); }
    ~Impl() {
        if (staticScene) rtcReleaseScene(staticScene);
        placed.clear();
        moving.clear();
        recent.clear();
        rtcReleaseScene(placedScene);
    }
    // Commits only when something changed since the last commit; const queries call it through
    // impl_.
    void commitPlaced() {
        if (!placedDirty) return;
        rtcCommitScene(placedScene);
        placedDirty = false;
    }
    static Loose* find(std::vector<Loose>& list, CollisionObjectId id) {
        for (Loose& object : list) {
            if (object.id == id) return &object;
        }
        return nullptr;
    }
    // Whether a sphere or a segment comes near a loose object at all.
    static bool near(const Loose& object, const glm::vec3& centre, float radius) {
        const glm::vec3 at = glm::vec3(object.toObject * glm::vec4(centre, 1.0f));
        const float reach = object.bounds.radius + radius;
        return glm::dot(at - object.bounds.centre, at - object.bounds.centre) <= reach * reach;
    }
    // Finds the point of the segment nearest the bounds centre, with its parameter clamped to
    // [0,1]; a zero-length segment uses its start. That point is then tested against the bounding
    // sphere.
    static bool nearSegment(const Loose& object, const glm::vec3& from, const glm::vec3& to) {
        const glm::vec3 a = glm::vec3(object.toObject * glm::vec4(from, 1.0f));
        const glm::vec3 b = glm::vec3(object.toObject * glm::vec4(to, 1.0f));
        const glm::vec3 d = b - a;
        const float lengthSquared = glm::dot(d, d);
        const float t =
            lengthSquared > 0.0f ? std::clamp(glm::dot(object.bounds.centre - a, d) / lengthSquared, 0.0f, 1.0f) : 0.0f;
        const glm::vec3 closest = a + d * t;
        return glm::dot(closest - object.bounds.centre, closest - object.bounds.centre) <=
               object.bounds.radius * object.bounds.radius;
    }
    // Wraps the shape's scene in a new instance with the given transform and attaches it. Embree
    // picks the id, which may reuse a detached one, and the caller fills placedIds for it. The
    // scene is only marked dirty; the commit waits for the next query.
    uint32_t attach(ObjectShape* shape, const glm::mat4& transform) {
        RTCGeometry instance = rtcNewGeometry(sharedDevice(), RTC_GEOMETRY_TYPE_INSTANCE);
        rtcSetGeometryInstancedScene(instance, shape->scene);
        rtcSetGeometryTransform(instance, 0, RTC_FORMAT_FLOAT4X4_COLUMN_MAJOR, glm::value_ptr(transform));
        rtcCommitGeometry(instance);
        const unsigned int geometryId = rtcAttachGeometry(placedScene, instance);
        rtcReleaseGeometry(instance);
        // The tables grow only when the id lies past their end, padding with null and 0 so that
        // gaps read as removed.
        if (placedLookup.size() <= geometryId) {
            placedLookup.resize(geometryId + 1, nullptr);
            placedIds.resize(geometryId + 1, 0);
        }
        placedLookup[geometryId] = &shape->triangles;
        placedDirty = true;
        return geometryId;
    }
    // Detaches each dead instance and frees its shape by erasing it from placed; the scene turns
    // dirty only if something was swept.
    void sweepDead() {
        for (uint32_t geometryId : dead) {
            rtcDetachGeometry(placedScene, geometryId);
            placed.erase(geometryId);
        }
        if (!dead.empty()) placedDirty = true;
        dead.clear();
    }
};

CollisionScene::CollisionScene() : impl_(std::make_unique<Impl>()) {}
CollisionScene::~CollisionScene() = default;

// Replaces the whole static world: the old scene is released and a new one is built over the
// concatenated sectors. staticLookup has one entry because the flat scene's only geometry has id
// 0.
void CollisionScene::setStatic(const std::vector<const Geometry*>& sectors) {
    if (impl_->staticScene) rtcReleaseScene(impl_->staticScene);
    impl_->staticTriangles = trianglesOf(sectors);
    impl_->staticScene = buildScene(impl_->staticTriangles);
    impl_->staticLookup = {&impl_->staticTriangles};
    staticTriangles_ = impl_->staticTriangles.indices.size() / 3;
}

// Empty geometry yields id 0 and no entry, and a moving object stays loose for good. Otherwise,
// when recent already holds kLooseLimit objects, all of them are attached first and the new one
// starts the next batch. The ninth placed add attaches the first eight and leaves recent with one.
CollisionObjectId CollisionScene::addObject(const Geometry& geometry, const glm::mat4& transform, bool moving) {
    auto shape = std::make_unique<ObjectShape>();
    shape->triangles = trianglesOf({&geometry});
    if (shape->triangles.indices.empty()) return 0;
    shape->scene = buildScene(shape->triangles);
    const CollisionObjectId id = ++impl_->nextId;
    const Bounds bounds = boundsOf(shape->triangles);
    // Taken before shape is moved into a list; the pointee does not move with the unique_ptr.
    const Triangles* triangles = &shape->triangles;
    if (moving) {
        impl_->moving.push_back(
            Impl::Loose{id, std::move(shape), transform, glm::inverse(transform), {triangles}, bounds});
        objects_[id] = ObjectPlace{0, Kind::Moving};
        return id;
    }
    if (impl_->recent.size() >= kLooseLimit) {
        // The batch joins the tree together: one rebuild for all of them.
        for (Impl::Loose& object : impl_->recent) {
            const uint32_t geometryId = impl_->attach(object.shape.get(), object.transform);
            // attach leaves the id table to the caller; without this line the instance would map
            // to object 0.
            impl_->placedIds[geometryId] = object.id;
            objects_[object.id] = ObjectPlace{geometryId, Kind::Placed};
            impl_->placed[geometryId] = std::move(object.shape);
        }
        impl_->recent.clear();
    }
    impl_->recent.push_back(Impl::Loose{id, std::move(shape), transform, glm::inverse(transform), {triangles}, bounds});
    objects_[id] = ObjectPlace{0, Kind::Recent};
    return id;
}

// Unknown ids are ignored. A loose object only gets its new transform and inverse, with no commit
// at all. A placed one has its instance transform recommitted and the top-level scene marked dirty
// for the next query.
void CollisionScene::moveObject(CollisionObjectId id, const glm::mat4& transform) {
    const auto found = objects_.find(id);
    if (found == objects_.end()) return;
    if (found->second.kind != Kind::Placed) {
        auto& list = found->second.kind == Kind::Moving ? impl_->moving : impl_->recent;
        if (Impl::Loose* object = Impl::find(list, id)) {
            object->transform = transform;
            object->toObject = glm::inverse(transform);
        }
        return;
    }
    RTCGeometry instance = rtcGetGeometry(impl_->placedScene, found->second.geometry);
    rtcSetGeometryTransform(instance, 0, RTC_FORMAT_FLOAT4X4_COLUMN_MAJOR, glm::value_ptr(transform));
    rtcCommitGeometry(instance);
    impl_->placedDirty = true;
}

// Erasing from objects_ first makes later calls with this id do nothing. A loose object leaves its
// list at once; a placed one is only marked dead until kDeadLimit of them are swept together.
void CollisionScene::removeObject(CollisionObjectId id) {
    const auto found = objects_.find(id);
    if (found == objects_.end()) return;
    const ObjectPlace place = found->second;
    objects_.erase(found);
    if (place.kind != Kind::Placed) {
        auto& list = place.kind == Kind::Moving ? impl_->moving : impl_->recent;
        std::erase_if(list, [id](const Impl::Loose& object) { return object.id == id; });
        return;
    }
    // Skipped by every query from now on; detached with the next sweep.
    impl_->placedLookup[place.geometry] = nullptr;
    impl_->placedIds[place.geometry] = 0;
    impl_->dead.push_back(place.geometry);
    if (impl_->dead.size() >= kDeadLimit) impl_->sweepDead();
}

namespace {

// Casts a ray from from along to-from, limited to t in [0,1], so the fraction is the share of the
// segment before the hit and point lies on the segment. object is the top-level instance id, which
// callers translate or replace. A null scene counts as no hit.
bool intersect(RTCScene scene, const glm::vec3& from, const glm::vec3& to, SegmentHit* hit) {
    if (!scene) return false;
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRayHit ray{};
    ray.ray.org_x = from.x;
    ray.ray.org_y = from.y;
    ray.ray.org_z = from.z;
    const glm::vec3 direction = to - from;
    ray.ray.dir_x = direction.x;
    ray.ray.dir_y = direction.y;
    ray.ray.dir_z = direction.z;
    ray.ray.tnear = 0.0f;
    // Embree shrinks tfar to the nearest hit, which is why tfar is read back as the fraction.
    ray.ray.tfar = 1.0f;
    ray.ray.mask = 0xFFFFFFFFu;
    // Preset to invalid so that an unchanged geomID means no hit.
    ray.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    ray.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    rtcIntersect1(scene, &context, &ray);
    if (ray.hit.geomID == RTC_INVALID_GEOMETRY_ID) return false;
    if (hit) {
        hit->fraction = ray.ray.tfar;
        hit->point = from + direction * ray.ray.tfar;
        hit->object = ray.hit.instID[0];
    }
    return true;
}

}  // namespace

bool CollisionScene::segmentStatic(const glm::vec3& from, const glm::vec3& to, SegmentHit* hit) const {
    return intersect(impl_->staticScene, from, to, hit);
}

// A missing static scene or a radius of zero or less counts as no hit. The flat scene is queried
// with instanced false, so the callback's top-level id is geometry 0, which is staticLookup's one
// entry.
bool CollisionScene::sphereStatic(const glm::vec3& centre, float radius) const {
    if (!impl_->staticScene || radius <= 0.0f) return false;
    RTCPointQuery query{centre.x, centre.y, centre.z, 0.0f, radius};
    RTCPointQueryContext context;
    rtcInitPointQueryContext(&context);
    SphereQuery search{&impl_->staticLookup, false};
    rtcPointQuery(impl_->staticScene, &query, &context, &sphereCallback, &search);
    return search.found;
}

// Answers whether any object comes within the radius, not which one is nearest. It checks the
// placed tree first, then the recent objects, then the moving ones, and stops at the first hit.
// Objects in ignore are left out in the callback through placedIds, and directly for loose ones.
bool CollisionScene::sphereObjects(const glm::vec3& centre, float radius, CollisionObjectId* object,
                                   const std::vector<CollisionObjectId>* ignore) const {
    if (radius <= 0.0f || objects_.empty()) return false;
    impl_->commitPlaced();
    RTCPointQuery query{centre.x, centre.y, centre.z, 0.0f, radius};
    RTCPointQueryContext context;
    rtcInitPointQueryContext(&context);
    SphereQuery search{&impl_->placedLookup, true, &impl_->placedIds, ignore};
    rtcPointQuery(impl_->placedScene, &query, &context, &sphereCallback, &search);
    if (search.found) {
        // search.object is the instance id; placedIds turns it into the object id.
        if (object) *object = impl_->placedIds[search.object];
        return true;
    }
    // The loose objects, each in its own space (their moves are rigid, so
    // the radius stays as it is).
    for (const auto* list : {&impl_->recent, &impl_->moving}) {
        for (const Impl::Loose& candidate : *list) {
            if (ignore && std::find(ignore->begin(), ignore->end(), candidate.id) != ignore->end()) continue;
            // The bounding-sphere test skips the Embree query for objects the sphere cannot reach.
            if (!Impl::near(candidate, centre, radius)) continue;
            // The centre moves into the object's space. The object's own scene is flat, so the
            // callback reads its one lookup entry as geometry 0.
            const glm::vec3 local = glm::vec3(candidate.toObject * glm::vec4(centre, 1.0f));
            RTCPointQuery own{local.x, local.y, local.z, 0.0f, radius};
            // The context is reset for each loose object's query.
            rtcInitPointQueryContext(&context);
            SphereQuery inside{&candidate.lookup, false};
            rtcPointQuery(candidate.shape->scene, &own, &context, &sphereCallback, &inside);
            if (inside.found) {
                if (object) *object = candidate.id;
                return true;
            }
        }
    }
    return false;
}

// Returns the nearest crossing over the placed tree and every loose object near the segment, in
// world terms, together with that object's id.
bool CollisionScene::segmentObjects(const glm::vec3& from, const glm::vec3& to, SegmentHit* hit) const {
    // The nearest crossing must not be a removed object's: sweep them out.
    impl_->sweepDead();
    impl_->commitPlaced();
    SegmentHit nearest;
    bool any = intersect(impl_->placedScene, from, to, &nearest);
    // Turns the instance id into an object id; an id outside the table gives 0.
    if (any) nearest.object = nearest.object < impl_->placedIds.size() ? impl_->placedIds[nearest.object] : 0;
    for (const auto* list : {&impl_->recent, &impl_->moving}) {
        for (const Impl::Loose& candidate : *list) {
            if (!Impl::nearSegment(candidate, from, to)) continue;
            // A rigid move keeps the fraction along the segment.
            const glm::vec3 a = glm::vec3(candidate.toObject * glm::vec4(from, 1.0f));
            const glm::vec3 b = glm::vec3(candidate.toObject * glm::vec4(to, 1.0f));
            SegmentHit found;
            if (!intersect(candidate.shape->scene, a, b, &found)) continue;
            // Only a strictly smaller fraction replaces the nearest hit; on a tie, the hit found
            // earlier stays.
            if (any && found.fraction >= nearest.fraction) continue;
            nearest.fraction = found.fraction;
            // The point is rebuilt in world space from the fraction rather than taken from the
            // object-space hit.
            nearest.point = from + (to - from) * found.fraction;
            nearest.object = candidate.id;
            any = true;
        }
    }
    if (any && hit) *hit = nearest;
    return any;
}

}  // namespace zr::engine
