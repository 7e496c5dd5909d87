#pragma once

// The identified instrument model: names its row of the model table (core/models), which holds
// everything that depends on the model. The order is the table's and the number the tool
// reports ("model index 4"); a new model is a new value here and a new row there.
enum class ModelIndex {
    M7610,
    M7640,
    M7660,
    M7680,
    M7660v16, // "7660" with variant code "16"
    Other,
};
