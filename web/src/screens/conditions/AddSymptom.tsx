import { useState } from 'react';
import { alreadyTracking, type TrackedSymptom } from '../../rules/trackers';
import { Button } from '../../ui';

export interface AddSymptomProps {
  symptoms: readonly TrackedSymptom[];
  onAdd: (name: string) => void;
  onCancel: () => void;
}

export function AddSymptom({ symptoms, onAdd, onCancel }: AddSymptomProps) {
  const [name, setName] = useState('');
  const [problem, setProblem] = useState<string | null>(null);
  const add = () => {
    if (name.trim() === '') return;
    const duplicate = alreadyTracking(symptoms, name);
    if (duplicate !== null) return setProblem(duplicate);
    onAdd(name.trim());
  };
  return (
    <div className="symptom-add">
      <label className="field-label" htmlFor="track-symptom">
        Symptom
      </label>
      <div className="field-control">
        <input
          id="track-symptom"
          className="input"
          placeholder="e.g. Back pain"
          value={name}
          autoFocus
          onChange={(e) => {
            setName(e.target.value);
            setProblem(null);
          }}
          onKeyDown={(e) => e.key === 'Enter' && add()}
        />
        <Button variant="primary" disabled={name.trim() === ''} onClick={add}>
          Add
        </Button>
        <Button onClick={onCancel}>Cancel</Button>
      </div>
      {problem && (
        <p className="field-error" role="alert">
          {problem}
        </p>
      )}
    </div>
  );
}
