#pragma once

// Registers the safety audit questionnaire ("Part B" of an audit) and the SCR
// questions with the review window.
void RegisterAuditParts();
