import { ComingSoon } from '../dashboard/ComingSoon';

export function FeaturedCard() {
  return <ComingSoon />;
}
