#pragma once
// The generated campaign that the export's benchmarks export: a proportional
// list with its declaration rows, laid out as the check-and-export reads it.
class BenchCampaign;

// Lays out in the campaign the journal, the clean templates, the list folder's
// dictionaries and settings (vtype 1, vsys 2, cobool 1), a generated
// proportional list of `persons` candidates, `rowsPerPerson` declaration rows
// of each person spread over the ten kinds (each row the person's code and a
// value in every own field), and the person index that the list editor
// leaves beside the list, so that the declaration texts hold the listed
// persons' rows. Throws platform::Error when a file cannot be written.
void MakeExportCampaign(BenchCampaign& campaign, int persons, int rowsPerPerson);
