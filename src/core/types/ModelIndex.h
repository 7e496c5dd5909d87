#pragma once

// The identified instrument model. The settings and commands of a run depend on it.
enum class ModelIndex {
    M7610,
    M7640,
    M7660,
    M7680,
    M7660v16, // "7660" with variant code "16"
    Other,
};
