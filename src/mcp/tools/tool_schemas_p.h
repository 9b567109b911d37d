#pragma once

#include <nlohmann/json.hpp>

namespace tav {

// The own properties of each tool that takes arguments, one property schema per name. Each call
// builds a fresh object.

// project_schemas.cpp
nlohmann::json create_project_properties();
nlohmann::json open_project_properties();
nlohmann::json list_fonts_properties();
nlohmann::json save_project_properties();

// item_schemas.cpp
nlohmann::json add_drawing_properties();
nlohmann::json add_text_properties();
nlohmann::json add_image_properties();
nlohmann::json update_element_properties();
nlohmann::json remove_element_properties();
nlohmann::json move_element_properties();
nlohmann::json duplicate_element_properties();
nlohmann::json add_slide_properties();
nlohmann::json auto_layout_properties();

// direction_schemas.cpp
nlohmann::json auto_direct_properties();
nlohmann::json create_from_template_properties();
nlohmann::json add_snippet_properties();

// card_schemas.cpp
nlohmann::json add_card_properties();
nlohmann::json add_html_properties();
nlohmann::json update_card_properties();
nlohmann::json preview_card_properties();

// voice_schemas.cpp
nlohmann::json add_narration_properties();
nlohmann::json remove_narration_properties();
nlohmann::json make_music_properties();
nlohmann::json install_model_properties();

// status_schemas.cpp
nlohmann::json job_status_properties();
nlohmann::json cancel_job_properties();
nlohmann::json render_frame_properties();
nlohmann::json export_video_properties();

// scene_schema.cpp
nlohmann::json set_scene_properties();

}  // namespace tav
