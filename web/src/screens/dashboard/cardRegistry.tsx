// Every dashboard card, in the default order. Each screen plugs its card in
// here by giving its entry a `Body`; the dashboard itself knows nothing of
// what a card shows.
import type { ComponentType } from 'react';
import type { CardDefaults } from '../../rules/dashboardLayout';
import { AppointmentsCard } from '../appointments/AppointmentsCard';
import { ClaimDatesCard } from '../dates/ClaimDatesCard';
import { ClaimTimelineCard } from '../dates/ClaimTimelineCard';
import { RecordRequestsCard } from '../dates/RecordRequestsCard';
import { BenefitsSummaryCard } from '../conditions/BenefitsSummaryCard';
import { ClaimTrackerCard } from '../conditions/ClaimTrackerCard';
import { ConditionsOverviewCard } from '../conditions/ConditionsOverviewCard';
import { SymptomTrackerCard } from '../conditions/SymptomTrackerCard';
import { AllDocumentsCard } from '../documents/AllDocumentsCard';
import { FeaturedCard } from '../documents/FeaturedCard';
import { GetRecordsCard } from './GetRecordsCard';

export interface CardEntry extends CardDefaults {
  title: string;
  blurb: string;
  /** What the card shows under its title; takes no props (data comes from the frame and commands). */
  Body: ComponentType;
}

export const CARDS: readonly CardEntry[] = [
  { id: 'featured', title: 'Featured documents', blurb: 'Your pinned documents.', defaultVisible: true, defaultSize: 'large', Body: FeaturedCard },
  {
    id: 'documents',
    title: 'All documents',
    blurb: 'The full document list and search.',
    defaultVisible: true,
    defaultSize: 'large',
    alwaysShown: true,
    Body: AllDocumentsCard,
  },
  {
    id: 'deadlines',
    title: 'Claims & dates',
    blurb: 'Days since you filed, and countdowns to dates from your letters.',
    defaultVisible: true,
    defaultSize: 'medium',
    Body: ClaimDatesCard,
  },
  { id: 'appointments', title: 'Appointments', blurb: 'Upcoming appointments.', defaultVisible: true, defaultSize: 'medium', Body: AppointmentsCard },
  {
    id: 'claimTracker',
    title: 'Claim tracker',
    blurb: "Follows your claim through the stages shown on the VA's claim status website.",
    defaultVisible: false,
    defaultSize: 'large',
    Body: ClaimTrackerCard,
  },
  {
    id: 'benefits',
    title: 'Benefits summary',
    blurb: 'Your combined rating and monthly pay at a glance.',
    defaultVisible: false,
    defaultSize: 'medium',
    Body: BenefitsSummaryCard,
  },
  {
    id: 'symptoms',
    title: 'Symptom tracker',
    blurb: "Symptoms you're tracking, with dated details.",
    defaultVisible: false,
    defaultSize: 'medium',
    Body: SymptomTrackerCard,
  },
  {
    id: 'conditionsOverview',
    title: 'Conditions overview',
    blurb: 'Your claimed conditions and ratings.',
    defaultVisible: false,
    defaultSize: 'medium',
    Body: ConditionsOverviewCard,
  },
  {
    id: 'getRecords',
    title: 'Get your records',
    blurb: 'Where to pull your DD-214, medical records, and VA letters, free.',
    defaultVisible: true,
    defaultSize: 'medium',
    Body: GetRecordsCard,
  },
  // Beside "Get your records": where to ask, then what was asked and how long ago.
  {
    id: 'recordRequests',
    title: 'Records you requested',
    blurb: 'What you asked the VA or the Archives for, and how long it has been.',
    defaultVisible: true,
    defaultSize: 'medium',
    introducedLater: true,
    Body: RecordRequestsCard,
  },
  {
    id: 'timeline',
    title: 'Claim timeline',
    blurb: 'Your documents, journal, and appointments in one dated view.',
    defaultVisible: true,
    defaultSize: 'large',
    Body: ClaimTimelineCard,
  },
];

export function cardById(id: string): CardEntry | undefined {
  return CARDS.find((card) => card.id === id);
}
